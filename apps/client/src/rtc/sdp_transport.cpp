#include "rtc/sdp_transport.h"

#include <QStringList>
#include <array>
#include <map>

namespace corvane::rtc {

namespace {

constexpr qsizetype kMaxLength = 65536;

TransportSummary refused(const QString& why) {
    return TransportSummary{QString(), why, {}};
}

// The first character that a description may not hold, as the error word; none when all are fine.
std::optional<QString> badCharacter(const QString& sdp) {
    for (qsizetype i = 0; i < sdp.size(); ++i) {
        const char16_t c = sdp[i].unicode();
        if (c == 0x0000 || c == 0x0085 || c == 0x2028 || c == 0x2029) {
            return QStringLiteral("bad character");
        }
        if (c == u'\r' && (i + 1 == sdp.size() || sdp[i + 1] != u'\n')) {
            return QStringLiteral("bare CR");
        }
    }
    return std::nullopt;
}

// The attributes that make up the transport, in the order a line is tested against them.
constexpr std::array<const char*, 5> kAttributes = {"ice-ufrag", "ice-pwd", "fingerprint", "ice-options",
                                                    "group"};

using Table = std::map<QString, QString>;

QString normaliseFingerprint(const QString& value) {
    const qsizetype space = value.indexOf(u' ');
    if (space < 0) {
        return value.trimmed().toUpper();
    }
    return value.left(space).toLower() + u' ' + value.mid(space + 1).trimmed().toUpper();
}

QString optionsOf(const std::optional<QString>& value) {
    const QStringList tokens = value ? value->split(u' ', Qt::SkipEmptyParts) : QStringList();
    return QString(tokens.contains(QStringLiteral("ice2")) ? "ice2" : "") + u'/' +
           (tokens.contains(QStringLiteral("renomination")) ? "renomination" : "");
}

std::optional<QString> pick(const Table& section, const Table& session, const QString& name) {
    if (auto found = section.find(name); found != section.end()) {
        return found->second;
    }
    if (auto found = session.find(name); found != session.end()) {
        return found->second;
    }
    return std::nullopt;
}

}  // namespace

qsizetype utf8Length(const QString& text) {
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c <= 0x7F) {
            bytes += 1;
        } else if (c <= 0x7FF) {
            bytes += 2;
        } else if (c >= 0xD800 && c <= 0xDBFF) {
            bytes += 4;
            ++i;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

TransportSummary transportOf(const std::optional<QString>& sdp) {
    if (!sdp || sdp->isEmpty()) {
        return refused(QStringLiteral("empty"));
    }
    if (sdp->size() > kMaxLength || utf8Length(*sdp) > kMaxLength) {
        return refused(QStringLiteral("too large"));
    }
    if (auto bad = badCharacter(*sdp)) {
        return refused(*bad);
    }
    Table session;
    std::vector<Table> sections;
    QString bundle;
    bool sawBundle = false;
    for (QString line : sdp->split(u'\n')) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        if (line.startsWith(QStringLiteral("m="))) {
            sections.emplace_back();
            continue;
        }
        if (!line.startsWith(QStringLiteral("a=")) && !line.startsWith(QStringLiteral("A="))) {
            continue;
        }
        const QString head = line.mid(2, 12).toLower();
        const char* matched = nullptr;
        for (const char* name : kAttributes) {
            if (head.startsWith(QLatin1String(name))) {
                matched = name;
                break;
            }
        }
        if (matched == nullptr) {
            continue;
        }
        const QString name = QLatin1String(matched);
        const QString prefix = QStringLiteral("a=") + name + u':';
        if (!line.startsWith(prefix)) {
            return refused(QStringLiteral("non-canonical ") + name);
        }
        const QString value = line.mid(prefix.size());
        Table& table = sections.empty() ? session : sections.back();
        if (name == QLatin1String("group")) {
            if (!value.startsWith(QStringLiteral("BUNDLE"))) {
                continue;
            }
            if (!sections.empty() || sawBundle) {
                return refused(QStringLiteral("duplicate BUNDLE"));
            }
            sawBundle = true;
            bundle = value.split(u' ', Qt::SkipEmptyParts).join(u' ');
            continue;
        }
        if (!table.emplace(name, value).second) {
            return refused(QStringLiteral("duplicate ") + name);
        }
    }
    TransportSummary summary{bundle, std::nullopt, {}};
    for (const Table& section : sections) {
        const auto fingerprint = pick(section, session, QStringLiteral("fingerprint"));
        summary.sections.push_back(TransportSection{
            pick(section, session, QStringLiteral("ice-ufrag")),
            pick(section, session, QStringLiteral("ice-pwd")),
            fingerprint ? std::optional(normaliseFingerprint(*fingerprint)) : std::nullopt,
            optionsOf(pick(section, session, QStringLiteral("ice-options"))),
        });
    }
    return summary;
}

bool sameTransport(const std::optional<QString>& a, const std::optional<QString>& b) {
    const TransportSummary first = transportOf(a);
    const TransportSummary second = transportOf(b);
    if (first.error || second.error || first.sections.empty() ||
        first.sections.size() != second.sections.size() || first.bundle != second.bundle) {
        return false;
    }
    bool anyUfrag = false;
    for (std::size_t i = 0; i < first.sections.size(); ++i) {
        if (!(first.sections[i] == second.sections[i])) {
            return false;
        }
        anyUfrag = anyUfrag || first.sections[i].ufrag.has_value();
    }
    return anyUfrag;
}

}  // namespace corvane::rtc

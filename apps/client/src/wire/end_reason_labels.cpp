#include "wire/end_reason_labels.h"

#include <QRegularExpression>
#include <algorithm>

#include "wire/end_reason_table.h"
#include "wire/end_reasons.h"
#include "wire/names.h"
#include "wire/text_rules.h"

namespace corvane {

namespace {

constexpr qsizetype maxReasonLength = 80;
constexpr qsizetype maxReasonTextBytes = 160;

bool isSnakeCode(const QString& text) {
    static const QRegularExpression snakeCode(QStringLiteral("^[a-z0-9]+(?:_[a-z0-9]+)+$"));
    return snakeCode.match(text).hasMatch();
}

QString withFirstLetterUpper(const QString& text) {
    const qsizetype first = text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate() ? 2 : 1;
    return text.left(first).toUpper() + text.mid(first);
}

// An unknown reason made readable: "quota_exceeded" reads "Quota exceeded".
QString unknownReasonLabel(const QString& reason) {
    QString label = reason;
    if (isSnakeCode(label)) {
        label.replace(QLatin1Char('_'), QLatin1Char(' '));
    }
    return wire::cutUnits(withFirstLetterUpper(label), maxReasonLength);
}

QString withPeerName(QStringView text, const std::optional<QString>& peerName) {
    static const QRegularExpression placeholder(QStringLiteral("\\{peer\\|([^}]*)\\}"));
    const QString name = peerName ? displayName(*peerName) : QString();
    QString result;
    qsizetype copied = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        result += text.mid(copied, match.capturedStart() - copied);
        result += name.isEmpty() ? match.captured(1) : name;
        copied = match.capturedEnd();
    }
    result += text.mid(copied);
    return result;
}

QStringView textForRole(const wire::EndReasonEntry& entry, const QString& role) {
    if (role == wire::hostRole) {
        return entry.hostSees;
    }
    if (role == wire::controllerRole) {
        return entry.controllerSees;
    }
    return entry.neutral;
}

qsizetype utf8Bytes(char32_t codePoint) {
    return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

// The longest prefix of whole code points that fits in `maxBytes` of UTF-8.
QString firstUtf8Bytes(const QString& text, qsizetype maxBytes) {
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t codePoint = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        bytes += utf8Bytes(codePoint);
        if (bytes > maxBytes) {
            break;
        }
        i += pair ? 2 : 1;
    }
    return text.left(i);
}

}  // namespace

QString endReasonLabel(const QString& reason, const QString& role, const std::optional<QString>& peerName,
                       const std::optional<QString>& ender) {
    const QString code = reason.trimmed();
    if (code.isEmpty()) {
        return {};
    }
    if (wire::isPeerRole(role) && ender == role) {
        if (const auto own = wire::textForEnder(code)) {
            return own->toString();
        }
    }
    const wire::EndReasonEntry* entry = wire::findEndReason(code);
    if (entry == nullptr) {
        return unknownReasonLabel(code);
    }
    return withPeerName(textForRole(*entry, role), peerName);
}

QString endReasonDisplay(const nlohmann::ordered_json& reason, const QString& role,
                         const std::optional<QString>& peerName, const nlohmann::ordered_json& ender,
                         bool live) {
    const QString text = wire::textOf(reason).value_or(QString()).trimmed();
    if (text.isEmpty()) {
        return {};
    }
    if (knownEndReason(text) || isSnakeCode(text)) {
        return endReasonLabel(text, role, peerName, wire::textOf(ender));
    }
    const QString quoted = QStringLiteral(u"“%1”").arg(wire::cutUnits(text, maxReasonLength));
    if (!live) {
        return QStringLiteral("Reason given: ") + quoted;
    }
    const QString name = peerName ? displayName(*peerName) : QString();
    return (name.isEmpty() ? QStringLiteral("The other device") : name) +
           QStringLiteral(" ended the session: ") + quoted;
}

QString endReasonText(const std::optional<QString>& value) {
    QString oneLine = value.value_or(QString());
    std::replace_if(oneLine.begin(), oneLine.end(), wire::isControlOrLineBreak, QLatin1Char(' '));
    // simplified() then joins every run of blanks, the replaced controls included, into one space.
    return firstUtf8Bytes(oneLine.simplified(), maxReasonTextBytes).trimmed();
}

}  // namespace corvane

#include "ui/host/host_texts.h"

#include "ui/shell/shell_texts.h"

#include <QHash>

#include "locale/language.h"
#include "session/session_record.h"

namespace corvane::ui {

using std::chrono::milliseconds;

namespace {

qint64 wholeSecondsUp(milliseconds remaining) {
    return remaining.count() <= 0 ? 0 : (remaining.count() + 999) / 1000;
}

struct CapabilityText {
    const char* label;
    const char* explanation;
};

const QHash<QString, CapabilityText>& capabilityTexts() {
    static const QHash<QString, CapabilityText> texts{
        {QStringLiteral("input.control"), {"Keyboard and mouse", "They can use this keyboard and mouse."}},
        {QStringLiteral("chat"), {"Chat", "You can message each other in this session."}},
        {QStringLiteral("files.send"),
         {"Files to this desk",
          "They can offer files to this desk. You still accept each one before it is saved."}},
        {QStringLiteral("files.receive"),
         {"Files from this desk", "You can send files from this desk to them."}},
        {QStringLiteral("clipboard.write"),
         {"Clipboard to this desk", "Text they send is placed on this clipboard."}},
        {QStringLiteral("clipboard.read"),
         {"Clipboard from this desk",
          "They can ask for the text on this clipboard, and it is sent without another question."}},
        {QStringLiteral("audio.listen"), {"Computer audio", "They hear what this computer plays."}},
    };
    return texts;
}

}  // namespace

QString clockText(milliseconds remaining) {
    const qint64 total = wholeSecondsUp(remaining);
    const qint64 hours = total / 3600;
    const qint64 minutes = (total % 3600) / 60;
    const qint64 seconds = total % 60;
    if (hours > 0) {
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QChar('0'))
            .arg(seconds, 2, 10, QChar('0'));
    }
    return QStringLiteral("%1:%2").arg(minutes).arg(seconds, 2, 10, QChar('0'));
}

QString consentCountdownText(const QDateTime& deadline, const QDateTime& now) {
    const milliseconds remaining(now.msecsTo(deadline));
    if (remaining.count() <= 0) {
        return QString();
    }
    return corvane::tr(QStringLiteral("Answer within {time}."),
                       {{QStringLiteral("time"), clockText(remaining)}});
}

QString askerName(const nlohmann::ordered_json& session) {
    const QString name = textOf(session, "controllerName");
    return name.isEmpty() ? QStringLiteral("Another device") : name;
}

QString groupedDeskId(const QString& id) {
    QString out;
    int run = 0;
    for (qsizetype i = 0; i < id.size(); ++i) {
        const bool digit = id[i].isDigit();
        if (digit && run == 3) {
            out += QLatin1Char(' ');
            run = 0;
        }
        out += id[i];
        run = digit ? run + 1 : 0;
    }
    return out;
}

QString askerDeskId(const nlohmann::ordered_json& session) {
    const auto found = session.is_object() ? session.find("controllerPublicId") : session.end();
    if (found == session.end()) {
        return QString();
    }
    if (found->is_number_unsigned() || found->is_number_integer()) {
        return groupedDeskId(QString::fromStdString(found->dump()));
    }
    return groupedDeskId(textOf(session, "controllerPublicId"));
}

QString captureSourceLabel(const QString& name, bool screen, int screenCount, int screenIndex) {
    if (screen) {
        return screenCount <= 1 ? QStringLiteral("Entire screen")
                                : QStringLiteral("Screen %1").arg(screenIndex + 1);
    }
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Untitled window") : trimmed;
}

QString capabilityLabel(const QString& capability) {
    const auto found = capabilityTexts().constFind(capability);
    return found == capabilityTexts().cend() ? capability : QString::fromUtf8(found->label);
}

QString capabilityExplanation(const QString& capability) {
    const auto found = capabilityTexts().constFind(capability);
    return found == capabilityTexts().cend() ? QString() : QString::fromUtf8(found->explanation);
}

QString inactivityWarningText(milliseconds remaining) {
    return QStringLiteral("Ending in %1 s \u2014 no activity").arg(wholeSecondsUp(remaining));
}

QString chatFilesAccessibleName(int unread, bool offerWaiting) {
    const QString label = QStringLiteral("Chat & files");
    const QString state = unreadText(unread, offerWaiting);
    return state.isEmpty() ? label : label + QStringLiteral(", ") + state;
}

std::optional<QString> chatBadgeText(int unread, bool offerWaiting) {
    if (offerWaiting) {
        return QStringLiteral("!");
    }
    if (unread <= 0) {
        return std::nullopt;
    }
    return unread < 10 ? QString::number(unread) : QStringLiteral("9+");
}

QString stopButtonText(bool host, bool narrow) {
    return narrow ? corvane::tr(QStringLiteral("Stop")) : stopButtonTooltip(host);
}

QString stopButtonTooltip(bool host) {
    return corvane::tr(host ? QStringLiteral("Stop session") : QStringLiteral("End session"));
}

}  // namespace corvane::ui

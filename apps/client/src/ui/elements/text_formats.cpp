#include "ui/elements/text_formats.h"

namespace corvane::ui {

QString formatClock(std::chrono::microseconds remaining) {
    using namespace std::chrono;
    const qint64 ms = std::max<qint64>(0, duration_cast<milliseconds>(remaining).count());
    const qint64 total = (ms + 999) / 1000;
    const qint64 hours = total / 3600;
    const qint64 minutes = (total % 3600) / 60;
    const qint64 seconds = total % 60;
    const QString ss = QStringLiteral("%1").arg(seconds, 2, 10, QLatin1Char('0'));
    if (hours == 0) {
        return QStringLiteral("%1:%2").arg(minutes).arg(ss);
    }
    return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(ss);
}

QString historyStateLabel(const std::optional<QString>& state) {
    const QString text = state.value_or(QString()).trimmed();
    if (text == QLatin1String("ended")) {
        return QStringLiteral("Ended");
    }
    if (text == QLatin1String("rejected")) {
        return QStringLiteral("Declined");
    }
    if (text == QLatin1String("connected")) {
        return QStringLiteral("Live");
    }
    if (text == QLatin1String("accepted")) {
        return QStringLiteral("Connecting");
    }
    if (text == QLatin1String("requested")) {
        return QStringLiteral("Requested");
    }
    if (text.isEmpty()) {
        return text;
    }
    QString label = text;
    label.replace(QLatin1Char('_'), QLatin1Char(' '));
    label[0] = label[0].toUpper();
    return label;
}

QString codeInputFilter(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && digits.size() < 6) {
            digits.append(c);
        }
    }
    return digits;
}

}  // namespace corvane::ui

#include "wire/formatting.h"

#include <QDateTime>
#include <optional>

#include "locale/time_zone.h"
#include "wire/text_rules.h"

namespace corvane {

namespace {

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString formatDuration(std::chrono::microseconds duration) {
    using namespace std::chrono;
    if (duration < microseconds::zero()) {
        return {};
    }
    const auto hours = duration_cast<std::chrono::hours>(duration).count();
    const auto totalMinutes = duration_cast<minutes>(duration).count();
    const auto minute = totalMinutes % 60;
    const auto second = duration_cast<seconds>(duration).count() % 60;
    if (hours > 0) {
        return minute == 0 ? QStringLiteral("%1 h").arg(hours)
                           : QStringLiteral("%1 h %2 min").arg(hours).arg(minute);
    }
    if (totalMinutes == 0) {
        return QStringLiteral("%1 s").arg(second);
    }
    return second == 0 ? QStringLiteral("%1 min").arg(minute)
                       : QStringLiteral("%1 min %2 s").arg(minute).arg(second);
}

namespace {

std::optional<QDateTime> momentOf(const nlohmann::ordered_json& value) {
    const QString text = wire::textOf(value).value_or(QString());
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (text.isEmpty() || !moment.isValid()) {
        return std::nullopt;
    }
    return moment;
}

}  // namespace

QString formatListTime(const nlohmann::ordered_json& value) {
    const std::optional<QDateTime> moment = momentOf(value);
    return moment ? dateTimeText(*moment) : QStringLiteral(u"—");
}

QString formatSessionTime(const nlohmann::ordered_json& value) {
    const std::optional<QDateTime> moment = momentOf(value);
    if (!moment) {
        return QStringLiteral(u"—");
    }
    const QDateTime local = inZone(*moment);
    const QDate d = local.date();
    const QTime t = local.time();
    const int hour = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1/%2/%3, %4:%5:%6 %7")
        .arg(d.month())
        .arg(d.day())
        .arg(d.year())
        .arg(hour)
        .arg(twoDigits(t.minute()), twoDigits(t.second()),
             t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

}  // namespace corvane

#include "unattended/iso_time.h"

#include <QTimeZone>

namespace corvane::unattended {

std::string isoUtc(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

std::optional<QDateTime> readIso(const nlohmann::ordered_json& value) {
    if (!value.is_string()) {
        return std::nullopt;
    }
    const QDateTime time =
        QDateTime::fromString(QString::fromStdString(value.get<std::string>()), Qt::ISODateWithMs);
    if (!time.isValid()) {
        return std::nullopt;
    }
    return time.toUTC();
}

}  // namespace corvane::unattended

#include "announcements/announcements.h"

#include <QDateTime>
#include <QUrl>

#include "protocol/body_reader.h"

namespace corvane::service {

namespace {

constexpr const char* kKey = "announcement";

std::optional<qint64> parseIsoTime(const std::string& text) {
    const QDateTime time = QDateTime::fromString(QString::fromStdString(text), Qt::ISODateWithMs);
    return time.isValid() ? std::optional<qint64>(time.toMSecsSinceEpoch()) : std::nullopt;
}

}  // namespace

void Announcements::set(const Json& announcement) {
    const BodyReader fields(announcement);
    Json stored = {{"id", fields.text("id", 128)}, {"text", fields.text("text", 280)}};
    const std::string level = fields.optionalText("level", 16).value_or("info");
    if (level != "info" && level != "warning" && level != "maintenance") {
        throw invalidField("level");
    }
    stored["level"] = level;
    if (auto link = fields.optionalText("linkUrl", 2048)) {
        const QUrl url(QString::fromStdString(*link), QUrl::StrictMode);
        if (!url.isValid() || url.scheme() != QStringLiteral("https") || url.host().isEmpty()) {
            throw invalidField("linkUrl");
        }
        stored["linkUrl"] = *link;
    }
    if (auto endsAt = fields.optionalText("endsAt", 64)) {
        if (!parseIsoTime(*endsAt)) {
            throw invalidField("endsAt");
        }
        stored["endsAt"] = *endsAt;
    }
    settings_.set(kKey, stored.dump());
}

void Announcements::clear() {
    settings_.remove(kKey);
}

std::optional<Json> Announcements::current() {
    auto text = settings_.get(kKey);
    if (!text) {
        return std::nullopt;
    }
    auto announcement = corvane::json::parse(*text, text->size());
    if (!announcement || !announcement->is_object()) {
        return std::nullopt;
    }
    if (auto endsAt = corvane::json::text(*announcement, "endsAt", 64)) {
        auto end = parseIsoTime(*endsAt);
        if (end && *end <= clock_.nowMs()) {
            return std::nullopt;
        }
    }
    return announcement;
}

}  // namespace corvane::service

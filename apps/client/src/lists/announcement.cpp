#include "lists/announcement.h"

#include "corvane/json/strict.h"
#include "wire/own_site.h"
#include "wire/text_rules.h"

namespace corvane {

namespace {

using Json = nlohmann::ordered_json;

constexpr qsizetype kMaxTextCodePoints = 280;

AnnouncementLevel levelOf(const Json& value) {
    const auto level = json::text(value, "level", 32);
    if (level == std::optional<std::string>("warning")) {
        return AnnouncementLevel::Warning;
    }
    if (level == std::optional<std::string>("maintenance")) {
        return AnnouncementLevel::Maintenance;
    }
    return AnnouncementLevel::Info;
}

void remember(QStringList& ids, const QString& id) {
    ids.removeAll(id);
    ids.append(id);
    while (ids.size() > AnnouncementBoard::kMaxRemembered) {
        ids.removeFirst();
    }
}

}  // namespace

std::optional<Announcement> Announcement::fromJson(const Json& value, const QString& webOrigin) {
    const auto id = json::text(value, "id", 128);
    const auto text = json::text(value, "text", SIZE_MAX);
    if (!id || id->empty() || !text) {
        return std::nullopt;
    }
    Announcement announcement;
    announcement.id = QString::fromStdString(*id);
    announcement.text =
        wire::leadingCodePoints(QString::fromStdString(*text).simplified(), kMaxTextCodePoints);
    if (announcement.text.isEmpty()) {
        return std::nullopt;
    }
    announcement.level = levelOf(value);
    if (auto link = json::text(value, "linkUrl", 4096)) {
        announcement.link = ownSiteUrl(QString::fromStdString(*link), webOrigin);
    }
    if (auto endsAt = json::text(value, "endsAt", 64)) {
        const QDateTime moment = QDateTime::fromString(QString::fromStdString(*endsAt), Qt::ISODateWithMs);
        if (moment.isValid()) {
            announcement.endsAt = moment;
        }
    }
    return announcement;
}

bool Announcement::liveAt(const QDateTime& moment) const {
    return !endsAt || moment < *endsAt;
}

void AnnouncementBoard::useEndpoint(const QString& endpointKey) {
    if (endpoint_ != endpointKey) {
        endpoint_ = endpointKey;
        config_.reset();
        live_.reset();
        seen_.clear();
    }
}

void AnnouncementBoard::fromConfig(const QString& endpointKey, std::optional<Announcement> announcement) {
    useEndpoint(endpointKey);
    config_ = std::move(announcement);
    live_ = config_ && !seen_.contains(config_->id) ? config_ : std::nullopt;
}

void AnnouncementBoard::fromSocket(const QString& endpointKey, std::optional<Announcement> announcement,
                                   bool signedIn) {
    useEndpoint(endpointKey);
    if (!announcement && !signedIn) {
        return;
    }
    if (signedIn && config_ && (!announcement || announcement->id != config_->id) &&
        !seen_.contains(config_->id)) {
        seen_.append(config_->id);
    }
    if (announcement) {
        seen_.removeAll(announcement->id);
    }
    while (seen_.size() > kMaxRemembered) {
        seen_.removeFirst();
    }
    live_ = std::move(announcement);
}

std::optional<Announcement> AnnouncementBoard::shown(const QString& endpointKey, const QDateTime& now) const {
    if (endpoint_ != endpointKey || !live_ || !live_->liveAt(now) || dismissed_.contains(live_->id)) {
        return std::nullopt;
    }
    return live_;
}

void AnnouncementBoard::dismiss(const QString& id) {
    remember(dismissed_, id);
}

}  // namespace corvane

#pragma once
// A short message of the service (maintenance, warnings) shown in a banner, and which one to show:
// the service sends it in its sign-in configuration and in each "authenticated", the user can
// dismiss it, and the dismissal is remembered.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

#include <nlohmann/json.hpp>

namespace corvane {

enum class AnnouncementLevel { Info, Warning, Maintenance };

struct Announcement {
    QString id;
    QString text;  // one line, at most 280 code points
    AnnouncementLevel level = AnnouncementLevel::Info;
    std::optional<QUrl> link;  // only a link to the own site or web console is kept
    std::optional<QDateTime> endsAt;

    // None unless the value is an object with an id of 1 to 128 characters and a text that is not
    // blank.
    static std::optional<Announcement> fromJson(const nlohmann::ordered_json& value,
                                                const QString& webOrigin);
    // Not yet over at that moment.
    bool liveAt(const QDateTime& moment) const;
};

// The announcement state of one endpoint. A signed-in desk takes the signalling service's word over
// the configuration's: an announcement the configuration still names but "authenticated" no longer
// carries has been replaced, and later polls do not bring it back.
class AnnouncementBoard {
public:
    static constexpr qsizetype kMaxRemembered = 20;

    // From the sign-in configuration of the endpoint.
    void fromConfig(const QString& endpointKey, std::optional<Announcement> announcement);
    // From an "authenticated" message. Without one, a desk that is not signed in keeps what it shows.
    void fromSocket(const QString& endpointKey, std::optional<Announcement> announcement, bool signedIn);
    // The announcement to show now at that endpoint: live, not over and not dismissed.
    std::optional<Announcement> shown(const QString& endpointKey, const QDateTime& now) const;

    // Remembers a dismissal, newest last, forgetting the oldest beyond the limit.
    void dismiss(const QString& id);
    const QStringList& dismissed() const { return dismissed_; }
    void setDismissed(QStringList ids) { dismissed_ = std::move(ids); }

private:
    // Everything but the dismissals belongs to one endpoint key.
    void useEndpoint(const QString& endpointKey);

    std::optional<QString> endpoint_;
    std::optional<Announcement> config_;
    std::optional<Announcement> live_;
    QStringList seen_;  // oldest first
    QStringList dismissed_;
};

}  // namespace corvane

// The service's announcement banner: where the announcement comes from, the 900 s poll of the
// sign-in configuration, and the user's dismissals.
#include <QDesktopServices>

#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "platform/preferences.h"
#include "presence/endpoints.h"
#include "wire/endpoint.h"

namespace corvane {

namespace {

constexpr milliseconds kAnnouncementPoll{900'000};
const QString kDismissedKey = QStringLiteral("dismissedAnnouncements");

}  // namespace

void DeskClient::announcementFromConfig(const Json* value) {
    announcements_.fromConfig(endpointKey(identity().endpoint),
                              value != nullptr ? Announcement::fromJson(*value, webOrigin()) : std::nullopt);
}

void DeskClient::announcementFromSocket(const Json* value) {
    announcements_.fromSocket(endpointKey(identity().endpoint),
                              value != nullptr ? Announcement::fromJson(*value, webOrigin()) : std::nullopt,
                              signedIn());
}

std::optional<Announcement> DeskClient::announcement() const {
    return hub()->announcements_.shown(endpointKey(identity().endpoint), QDateTime::currentDateTimeUtc());
}

void DeskClient::startAnnouncementPoll() {
    announcementTimer_.stop();
    announcementTimer_.start(kAnnouncementPoll);
}

QCoro::Task<> DeskClient::refreshAnnouncement() {
    if (!validEndpoint(identity().endpoint)) {
        co_return;
    }
    const QString key = endpointKey(identity().endpoint);
    QPointer<DeskClient> guard(this);
    Json answer;
    try {
        answer = co_await api("GET", QStringLiteral("/v1/auth/config"), std::nullopt, ApiAuth::None);
    } catch (...) {
        co_return;  // the banner keeps what it shows until the next poll
    }
    if (!guard || endpointKey(identity().endpoint) != key) {
        co_return;
    }
    announcementFromConfig(json::member(answer, "announcement"));
    emit changed();
}

void DeskClient::dismissAnnouncement() {
    const auto shown = announcement();
    if (!shown) {
        return;
    }
    DeskClient* h = hub();
    h->announcements_.dismiss(shown->id);
    emit changed();
    setPreference(kDismissedKey, h->announcements_.dismissed());
}

void DeskClient::openAnnouncement() {
    const auto shown = announcement();
    if (!shown || !shown->link) {
        return;
    }
    const QUrl& link = *shown->link;
    const bool opened = setup_.openInBrowser ? setup_.openInBrowser(link) : QDesktopServices::openUrl(link);
    if (!opened) {
        throw StateError(QStringLiteral("Could not open %1 in your browser.").arg(link.toString()));
    }
}

void DeskClient::loadDismissals() {
    try {
        const auto stored = preferences_.value(kDismissedKey);
        if (stored && stored->canConvert<QStringList>()) {
            announcements_.setDismissed(stored->toStringList());
        }
    } catch (const platform::PreferencesError&) {
        // Dismissed announcements may show once more.
    }
}

}  // namespace corvane

#include "lists/announcements.h"

#include <QPointer>
#include <chrono>

#include "core/errors.h"
#include "corvane/json/strict.h"
#include "platform/preferences.h"
#include "wire/endpoints.h"
#include "wire/endpoint.h"

namespace corvane {

namespace {

constexpr std::chrono::milliseconds kAnnouncementPoll{900'000};
const QString kDismissedKey = QStringLiteral("dismissedAnnouncements");

}  // namespace

Announcements::Announcements(AnnouncementsPort port) : port_(std::move(port)) {
    QObject::connect(&poll_, &QTimer::timeout, this, [this] { refresh(); });
}

QString Announcements::endpointKey() const {
    return corvane::endpointKey(port_.endpoint());
}

void Announcements::fromConfig(const Json* value) {
    board_.fromConfig(endpointKey(),
                      value != nullptr ? Announcement::fromJson(*value, port_.webOrigin()) : std::nullopt);
}

void Announcements::fromSocket(const Json* value) {
    board_.fromSocket(endpointKey(),
                      value != nullptr ? Announcement::fromJson(*value, port_.webOrigin()) : std::nullopt,
                      port_.signedIn());
}

std::optional<Announcement> Announcements::shown() const {
    return port_.shownBoard().shown(endpointKey(), QDateTime::currentDateTimeUtc());
}

void Announcements::startPoll() {
    poll_.stop();
    poll_.start(kAnnouncementPoll);
}

QCoro::Task<> Announcements::refresh() {
    if (!validEndpoint(port_.endpoint())) {
        co_return;
    }
    const QString key = endpointKey();
    QPointer<Announcements> guard(this);
    Json answer;
    try {
        answer = co_await port_.api("GET", QStringLiteral("/v1/auth/config"));
    } catch (...) {
        co_return;  // the banner keeps what it shows until the next poll
    }
    if (!guard || endpointKey() != key) {
        co_return;
    }
    fromConfig(json::member(answer, "announcement"));
    port_.changed();
}

void Announcements::dismiss() {
    const auto current = shown();
    if (!current) {
        return;
    }
    AnnouncementBoard& board = port_.shownBoard();
    board.dismiss(current->id);
    port_.changed();
    port_.setPreference(kDismissedKey, board.dismissed());
}

void Announcements::open() {
    const auto current = shown();
    if (!current || !current->link) {
        return;
    }
    const QUrl& link = *current->link;
    if (!port_.openInBrowser(link)) {
        throw StateError(QStringLiteral("Could not open %1 in your browser.").arg(link.toString()));
    }
}

void Announcements::loadDismissals() {
    try {
        const auto stored = port_.preference(kDismissedKey);
        if (stored && stored->canConvert<QStringList>()) {
            board_.setDismissed(stored->toStringList());
        }
    } catch (const platform::PreferencesError&) {
        // Dismissed announcements may show once more.
    }
}

}  // namespace corvane

#pragma once
// The service's announcement banner of one desk client: where the announcement comes from, the
// 900 s poll of the sign-in configuration, and the user's dismissals, which outlive the run.
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "lists/announcement.h"

namespace corvane {

// What the desk client provides.
struct AnnouncementsPort {
    using Json = nlohmann::ordered_json;
    std::function<QString()> endpoint;  // as configured
    std::function<QString()> webOrigin;
    std::function<bool()> signedIn;
    // One request to the service without a credential.
    std::function<QCoro::Task<Json>(QByteArray method, QString path)> api;
    // The board whose announcement is shown and dismissed: the hub's, for every tab.
    std::function<AnnouncementBoard&()> shownBoard;
    // The stored preference of that key; throws platform::PreferencesError when it cannot be read.
    std::function<std::optional<QVariant>(const QString&)> preference;
    std::function<void(const QString&, const QVariant&)> setPreference;
    std::function<bool(const QUrl&)> openInBrowser;
    std::function<void()> changed;
};

class Announcements : public QObject {
public:
    using Json = nlohmann::ordered_json;

    explicit Announcements(AnnouncementsPort port);

    // The announcement member of the sign-in configuration; null when it had none.
    void fromConfig(const Json* value);
    // The announcement member of "authenticated"; null when it had none.
    void fromSocket(const Json* value);
    std::optional<Announcement> shown() const;
    // Polls the sign-in configuration every 900 s from now on.
    void startPoll();
    QCoro::Task<> refresh();
    void dismiss();
    // Throws StateError when the browser cannot be opened.
    void open();
    // The dismissals kept from earlier runs.
    void loadDismissals();

    AnnouncementBoard& board() { return board_; }

private:
    QString endpointKey() const;

    AnnouncementsPort port_;
    AnnouncementBoard board_;
    QTimer poll_;
};

}  // namespace corvane

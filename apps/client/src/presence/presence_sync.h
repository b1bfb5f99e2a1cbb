#pragma once
// Online visibility: keeps the service's "visible" flag of this device equal to the user's setting
// "Show this desk as online to others". One request at a time; every answer is followed by another
// check, so a setting changed meanwhile is published right after. Failures while the user wants to
// be visible are retried quietly; failures while the user wants to be hidden are shown, because the
// user relies on being hidden.
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

namespace corvane {

enum class PresenceState {
    Synced,       // as far as known the service's flag matches the setting
    Pending,      // offline, and the setting differs from the service's flag as last known
    Unsupported,  // the user wants to be hidden, but the service cannot hide a desk
    Failed,       // the service refused or missed the change
};

// What the privacy panel says for a state; empty for synced.
QString presenceStateText(PresenceState state);

// What the synchroniser needs of the desk client.
class PresenceLink {
public:
    virtual ~PresenceLink() = default;
    virtual QString deviceId() const = 0;
    virtual bool online() const = 0;
    // GET /v1/devices/me/presence without a value, PUT {"visible": value} with one.
    virtual QCoro::Task<nlohmann::ordered_json> presence(std::optional<bool> visible) = 0;
};

class PresenceSync : public QObject {
    Q_OBJECT
public:
    // showOnline reads the user's setting at every check.
    explicit PresenceSync(std::function<bool()> showOnline, QObject* parent = nullptr);

    // Brings the service's flag in line with the setting. The link must stay valid until the next
    // check with another link or dispose().
    void check(PresenceLink* link);
    void dispose();

    PresenceState state() const { return state_; }
    std::optional<bool> serviceVisible() const { return serviceVisible_; }
    std::optional<bool> supported() const { return supported_; }
    bool busy() const { return busy_; }
    bool retryPending() const { return retryTimer_.isActive(); }
    // The waits of the quiet retries; the last one repeats.
    void setRetryDelays(QList<std::chrono::milliseconds> delays) { retryDelays_ = std::move(delays); }

signals:
    void changed();

private:
    QCoro::Task<> request(bool want, bool read);
    void quietRetry();
    void set(PresenceState state);
    void forgetRead();

    std::function<bool()> showOnline_;
    QList<std::chrono::milliseconds> retryDelays_{std::chrono::seconds(30), std::chrono::seconds(120),
                                                  std::chrono::seconds(600)};
    PresenceLink* link_ = nullptr;
    std::optional<QString> deviceId_;
    std::optional<bool> serviceVisible_;
    bool flagRead_ = false;
    std::optional<bool> supported_;
    bool busy_ = false;
    std::optional<bool> failedWant_;
    bool disposed_ = false;
    QTimer retryTimer_;
    int retries_ = 0;
    PresenceState state_ = PresenceState::Synced;
};

}  // namespace corvane

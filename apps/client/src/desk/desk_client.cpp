// Construction, start-up and notices of the desk client.
#include "desk/desk_client.h"
#include "files/file_transfer.h"
#include "window/window_minimize.h"

#include <QHostInfo>
#include <QProcessEnvironment>
#include <QSignalBlocker>

#include "clipboard/clipboard_exchange.h"
#include "inactivity/inactivity_watch.h"
#include "peer/session_media.h"
#include "platform/clipboard.h"
#include "platform/preferences.h"
#include "presence/endpoints.h"
#include "rtc/peer_connection.h"
#include "rtc/sound_capture.h"
#include "rtc/video_renderer.h"
#include "sound/sound_guard.h"
#include "unattended/unattended_access.h"
#include "update/update_glue.h"
#include "wire/user_message.h"

namespace corvane {

namespace {

bool defaultServicesEnabled() {
    return QProcessEnvironment::systemEnvironment().value(QStringLiteral("CORVANE_TEST_MODE")) !=
           QLatin1String("true");
}

}  // namespace

DeskClient::DeskClient(DeskClientSetup setup, QObject* parent)
    : QObject(parent),
      setup_(setup),
      preferences_(*setup.preferences),
      secrets_(*setup.secrets),
      clock_(setup.clock),
      servicesEnabled_(setup.servicesEnabled.value_or(defaultServicesEnabled())),
      background_(setup.background),
      network_(new QNetworkAccessManager(this)),
      videoRenderer_(new rtc::VideoRenderer(this)),
      media_(std::make_unique<SessionMedia>()),
      timers_(std::make_unique<SessionTimers>()),
      unattended_(std::make_unique<UnattendedAccess>(*setup.secrets, setup.autostart)) {
    startPeer = [](DeskClient& client) { return client.startPeerConnection(); };
    captureScreen = [](DeskClient& client, std::optional<QString> displayId, bool audio) {
        return client.captureLocal(std::move(displayId), audio);
    };
    openSound = [] { return std::make_unique<rtc::SoundCapture>(rtc::SoundCapture::Source::ComputerSound); };
    identity_.endpoint = defaultEndpoint();
    identity_.deviceName = QHostInfo::localHostName();
    link_.heartbeatTimer.setParent(this);
    link_.watchdogTimer.setParent(this);
    link_.watchdogTimer.setSingleShot(true);
    link_.reconnectTimer.setParent(this);
    link_.reconnectTimer.setSingleShot(true);
    QObject::connect(&link_.heartbeatTimer, &QTimer::timeout, this, &DeskClient::heartbeatTick);
    QObject::connect(&link_.watchdogTimer, &QTimer::timeout, this, [this] { disconnect(watchdogMessage_); });
    QObject::connect(&link_.reconnectTimer, &QTimer::timeout, this, &DeskClient::reconnectDue);
    setUpSlot();
    for (QTimer* timer : {&timers_->route, &timers_->heartbeat}) {
        timer->setParent(this);
    }
    peer_.interruptTimer.setParent(this);
    peer_.interruptTimer.setSingleShot(true);
    QObject::connect(&peer_.interruptTimer, &QTimer::timeout, this, [this] {
        if (hasSession() && sessionId() == timers_->interruptSessionId) {
            end(QStringLiteral("connection_lost"));
        }
    });
    QObject::connect(&timers_->route, &QTimer::timeout, this, [this] {
        if (media_->connection) {
            refreshRoute(media_->connection.get());
        }
    });
    QObject::connect(&timers_->heartbeat, &QTimer::timeout, this, &DeskClient::controlHeartbeat);
    announcementTimer_.setParent(this);
    QObject::connect(&announcementTimer_, &QTimer::timeout, this, &DeskClient::refreshAnnouncement);
    setUpHold();
    setUpInput();
    setUpLiveFeatures();
    setUpWindowMinimize();
    setUpFiles();
    setUpUnattended();
}

DeskClient::~DeskClient() {
    // What awaits a request carries on now, while this client is whole; later it could not. It
    // tells no one of the changes that makes: those listening may be gone before this client.
    {
        const QSignalBlocker quiet(this);
        exchanges_.closeAll();
    }
    if (link_.socket != nullptr) {
        link_.socket->disconnect(this);
        link_.socket->abort();
        link_.socket->deleteLater();
    }
    qDeleteAll(hub_.satellites);
}

QCoro::Task<> DeskClient::initialize() {
    try {
        loadStoredSettings();
    } catch (const std::exception& failure) {
        error_ = userMessage(failure);
    }
    loadInactivitySetting();
    loadQualitySetting();
    co_await probeInput();
    co_await probeSound();
    co_await loadUnattended();
    if (servicesEnabled_) {
        co_await loadAccount();
        startAnnouncementPoll();
        updates().start(setup_.launchArgs);
    }
    initializing_ = false;
    emit changed();
    if (servicesEnabled_ && (!link_.offlineChosen || (background_ && advertiseUnattended()))) {
        connect(true);  // not awaited: the window is ready before the service answers
    }
}

void DeskClient::loadStoredSettings() {
    using platform::asBool;
    using platform::asText;
    auto text = [this](const char* key) -> std::optional<QString> {
        const auto stored = preferences_.value(QString::fromLatin1(key));
        return stored ? asText(*stored) : std::nullopt;
    };
    auto flag = [this](const char* key) {
        const auto stored = preferences_.value(QString::fromLatin1(key));
        return (stored ? asBool(*stored) : std::nullopt).value_or(false);
    };
    if (auto stored = text("endpoint")) {
        identity_.endpoint = *stored;
    }
    if (auto stored = text("name")) {
        identity_.deviceName = *stored;
    }
    identity_.storedPublicIdEndpoint = text("publicIdEndpoint");
    identity_.storedPublicId = text("publicId");
    if (identity_.storedPublicId && identity_.storedPublicIdEndpoint == identity_.endpoint) {
        identity_.publicId = *identity_.storedPublicId;
    }
    identity_.relayOnly = flag("relayOnly");
    identity_.configuredWebOrigin = text("webOrigin").value_or(QString());
    link_.offlineChosen = flag("offlineChosen");
    identity_.unattendedAdvertised = flag("unattendedAdvertised");
    loadDismissals();
}

void DeskClient::setPreference(const QString& key, const QVariant& value) {
    try {
        preferences_.setValue(key, value);
    } catch (const platform::PreferencesError&) {
        // The value stays in effect for this run.
    }
}

void DeskClient::notify(const QString& text) {
    const milliseconds at = now();
    if (text == notices_.notice && notices_.noticeAt && at - *notices_.noticeAt < milliseconds(3000)) {
        return;
    }
    notices_.notice = text;
    ++notices_.noticeSeq;
    notices_.noticeAt = at;
    emit changed();
}

void DeskClient::localNotify(const QString& text) {
    notices_.localNotice = text;
    ++notices_.localNoticeSeq;
}

void DeskClient::dismissError() {
    if (error_.isEmpty()) {
        return;
    }
    error_.clear();
    // A later end of the session then leaves a newer line alone.
    media_->errorSessionId.reset();
    emit changed();
}

void DeskClient::setHostNotice(const QString& text) {
    notices_.hostNotice = text;
    notices_.hostNoticeAt =
        text.isEmpty() ? std::nullopt : std::optional<QDateTime>(QDateTime::currentDateTime());
    setEndReason({});
}

QStringList DeskClient::localCapabilities() const {
    QStringList capabilities{QStringLiteral("screen.view"),     QStringLiteral("chat"),
                             QStringLiteral("files.send"),      QStringLiteral("files.receive"),
                             QStringLiteral("clipboard.write"), QStringLiteral("clipboard.read")};
    if (inputSupported_) {
        capabilities << QStringLiteral("input.control");
    }
    if (canShareAudio_) {
        capabilities << QStringLiteral("audio.listen");
    }
    return capabilities;
}

void DeskClient::setAdvertised(bool advertised) {
    identity_.unattendedAdvertised = advertised;
    setPreference(QStringLiteral("unattendedAdvertised"), advertised);
}

}  // namespace corvane

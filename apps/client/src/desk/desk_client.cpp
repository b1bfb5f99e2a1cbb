// Construction, start-up and notices of the desk client.
#include "desk/desk_client.h"
#include "desk/desk_client_parts.h"
#include "files/file_transfer.h"

#include <QHostInfo>
#include <QProcessEnvironment>
#include <QSignalBlocker>

#include "input/desk_input_glue.h"
#include "live/live_features.h"
#include "peer/peer_session.h"
#include "peer/session_media.h"
#include "platform/clipboard.h"
#include "platform/preferences.h"
#include "presence/presence_flows.h"
#include "rtc/peer_connection.h"
#include "rtc/sound_capture.h"
#include "rtc/video_renderer.h"
#include "unattended/unattended_controller.h"
#include "unattended/unattended_host.h"
#include "unattended/unattended_settings.h"
#include "update/update_glue.h"
#include "wire/endpoints.h"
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
      videoRenderer_(new rtc::VideoRenderer(this)),
      parts_(std::make_unique<Parts>(*this)) {
    parts_->peer = makePeerSession();
    setUpPresenceFlows();
    startPeer = [](DeskClient& client) { return client.parts_->peer->start(); };
    captureScreen = [](DeskClient& client, std::optional<QString> displayId, bool audio) {
        return client.parts_->peer->capture(std::move(displayId), audio);
    };
    openSound = [] { return std::make_unique<rtc::SoundCapture>(rtc::SoundCapture::Source::ComputerSound); };
    identity().endpoint = defaultEndpoint();
    identity().deviceName = QHostInfo::localHostName();
    setUpSlot();
    setUpAccount();
    setUpLists();
    setUpHold();
    setUpInput();
    setUpLiveFeatures();
    setUpFiles();
    setUpUnattended();
}

DeskClient::~DeskClient() {
    closing_ = true;
    // What awaits a request carries on now, while this client is whole; later it could not. It
    // tells no one of the changes that makes: those listening may be gone before this client.
    {
        const QSignalBlocker quiet(this);
        parts_->rest.closeAll();
    }
    qDeleteAll(parts_->hub.satellites);
}

QCoro::Task<> DeskClient::initialize() {
    try {
        loadStoredSettings();
    } catch (const std::exception& failure) {
        error_ = userMessage(failure);
    }
    wakeOnLan().load();
    parts_->live->loadInactivitySetting();
    parts_->live->loadQualitySetting();
    // Going online does not wait for the input helper: a slow one would hold up every start.
    parts_->input->probe();
    // Each step may be ended by the destructor letting go of what it waits for; the start-up then
    // goes no further (no connect, polls or update check on a client being destroyed).
    co_await parts_->live->probeSound();
    if (closing_) {
        co_return;
    }
    co_await loadUnattended();
    if (closing_) {
        co_return;
    }
    if (servicesEnabled_) {
        co_await loadAccount();
        if (closing_) {
            co_return;
        }
        startAnnouncementPoll();
        updates().start(setup_.launchArgs);
    }
    initializing_ = false;
    emit changed();
    if (servicesEnabled_ && (!link().offlineChosen || (background_ && advertiseUnattended()))) {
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
        identity().endpoint = *stored;
    }
    if (auto stored = text("name")) {
        identity().deviceName = *stored;
    }
    identity().storedPublicIdEndpoint = text("publicIdEndpoint");
    identity().storedPublicId = text("publicId");
    if (identity().storedPublicId && identity().storedPublicIdEndpoint == identity().endpoint) {
        identity().publicId = *identity().storedPublicId;
    }
    identity().relayOnly = flag("relayOnly");
    identity().configuredWebOrigin = text("webOrigin").value_or(QString());
    link().offlineChosen = flag("offlineChosen");
    identity().unattendedAdvertised = flag("unattendedAdvertised");
    parts_->announcements->loadDismissals();
}

void DeskClient::setPreference(const QString& key, const QVariant& value) {
    try {
        preferences_.setValue(key, value);
    } catch (const platform::PreferencesError&) {
        // The value stays in effect for this run.
    }
}

QString DeskClient::notice() const {
    return parts_->notices.notice;
}

int DeskClient::noticeSeq() const {
    return parts_->notices.noticeSeq;
}

QString DeskClient::localNotice() const {
    return parts_->notices.localNotice;
}

int DeskClient::localNoticeSeq() const {
    return parts_->notices.localNoticeSeq;
}

QString DeskClient::hostNotice() const {
    return parts_->notices.hostNotice;
}

std::optional<QDateTime> DeskClient::hostNoticeAt() const {
    return parts_->notices.hostNoticeAt;
}

void DeskClient::notify(const QString& text) {
    const milliseconds at = now();
    if (text == parts_->notices.notice && parts_->notices.noticeAt &&
        at - *parts_->notices.noticeAt < milliseconds(3000)) {
        return;
    }
    parts_->notices.notice = text;
    ++parts_->notices.noticeSeq;
    parts_->notices.noticeAt = at;
    emit changed();
}

void DeskClient::localNotify(const QString& text) {
    parts_->notices.localNotice = text;
    ++parts_->notices.localNoticeSeq;
}

void DeskClient::dismissError() {
    if (error_.isEmpty()) {
        return;
    }
    error_.clear();
    // A later end of the session then leaves a newer line alone.
    media().errorSessionId.reset();
    emit changed();
}

void DeskClient::setHostNotice(const QString& text) {
    parts_->notices.hostNotice = text;
    parts_->notices.hostNoticeAt =
        text.isEmpty() ? std::nullopt : std::optional<QDateTime>(QDateTime::currentDateTime());
    parts_->slot->endReason = QString();
}

QStringList DeskClient::localCapabilities() const {
    QStringList capabilities{QStringLiteral("screen.view"),     QStringLiteral("chat"),
                             QStringLiteral("files.send"),      QStringLiteral("files.receive"),
                             QStringLiteral("clipboard.write"), QStringLiteral("clipboard.read")};
    if (inputSupported()) {
        capabilities << QStringLiteral("input.control");
    }
    if (canShareAudio()) {
        capabilities << QStringLiteral("audio.listen");
    }
    return capabilities;
}

void DeskClient::setAdvertised(bool advertised) {
    identity().unattendedAdvertised = advertised;
    setPreference(QStringLiteral("unattendedAdvertised"), advertised);
}

}  // namespace corvane

#pragma once
// The desk client: this desk's link to the service (REST and the signalling WebSocket), its
// identity, and one session slot. One instance per session tab: the hub keeps the socket and the
// identity, satellites (extra tabs) share them. Observable: changed() follows every change a
// person can see. Operations live in one source file per feature (desk_client_*.cpp); the
// components they go to are held in DeskClient::Parts (desk/desk_client_parts.h), which only the
// desk client's own sources include.
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "account/account_state.h"
#include "chat/chat.h"
#include "core/errors.h"
#include "desk/desk_client_setup.h"
#include "lists/announcement.h"
#include "lists/missed_requests.h"
#include "rtc/connection_route.h"
#include "session/capabilities.h"
#include "session/peer_features.h"
#include "session_slot/end_options.h"
#include "sound/sound_exchange.h"
#include "wire/refusal.h"

namespace corvane {

namespace files {
class FileTransfer;
}

namespace update {
class UpdateGlue;
class UpdateInstaller;
}  // namespace update

namespace platform {
class Clipboard;
class Preferences;
class SecureStore;
}  // namespace platform
class NativeInput;
class QualityLoop;
struct DeskInput;

namespace rtc {
class DataChannel;
class PeerConnection;
class RemoteAudio;
class RemoteVideo;
class SoundCapture;
class VideoRenderer;
enum class PeerState;
}  // namespace rtc

struct SessionMedia;
struct DeskIdentityPort;
struct IdentityState;
struct LinkState;
struct ServiceRestPort;
struct SignalingLinkPort;

namespace wol {
class WakeOnLan;
}
class PeerSession;
class Autostart;
struct EnrollCandidate;

namespace unattended {
struct UnattendedPolicy;
struct AuthOutcome;
struct EnrollRequest;
class DeviceIdentity;
class HostAuthSession;
class UnattendedAuthenticator;
class UnattendedController;
class UnattendedHost;
class UnattendedSettings;
enum class ControllerAuthState;
}  // namespace unattended

using Json = nlohmann::ordered_json;
using std::chrono::milliseconds;

class DeskClient : public QObject {
    Q_OBJECT
public:
    explicit DeskClient(DeskClientSetup setup, QObject* parent = nullptr);
    ~DeskClient() override;

    // ---- core ---------------------------------------------------------------------------------
    // Start-up of the hub: stored settings, then the account, then the connect rule. Never fails.
    QCoro::Task<> initialize();
    bool initializing() const { return initializing_; }
    bool servicesEnabled() const { return servicesEnabled_; }
    QString error() const { return error_; }
    // The person dismissed the error line.
    void dismissError();
    QString notice() const;
    int noticeSeq() const;
    QString localNotice() const;
    int localNoticeSeq() const;
    QString hostNotice() const;
    std::optional<QDateTime> hostNoticeAt() const;
    // A new status note replaces the end reason an older one explained. Does not notify.
    void setHostNotice(const QString& text);
    // The runner minimised the window instead of closing it: while this desk hosts a live session
    // the user is told why the program stays.
    void windowCloseKept();
    // Minimising the host's window (live/live_features.h).
    void minimizeHostApp();
    QString minimizeNotice() const;

    // ---- REST ---------------------------------------------------------------------------------
    // One request to the service through the hub's endpoint and credentials.
    QCoro::Task<Json> api(QByteArray method, QString path, std::optional<Json> body = std::nullopt,
                          ApiAuth auth = ApiAuth::Device);
    QString blockedNotice() const;
    bool deviceBlocked() const { return !blockedNotice().isEmpty(); }

    // ---- identity and endpoint ------------------------------------------------------------------
    QString endpoint() const;
    QString deviceName() const;
    QString publicId() const;
    QString deviceId() const;
    int keyringWaits() const;
    bool relayOnly() const;
    // This desk offers unattended access at the current service.
    bool advertiseUnattended() const;
    QString webOrigin() const;
    QString derivedWebOrigin() const;
    // The web origin set in Settings; empty when none is set.
    QString configuredWebOrigin() const;
    void useEndpoint(const QString& text);
    void setEndpoint(const QString& text);
    void setWebOrigin(const QString& text);
    QCoro::Task<> rename(QString name);
    // What this desk can offer as host, in the order the service registers them.
    QStringList localCapabilities() const;

    // ---- signalling -----------------------------------------------------------------------------
    QCoro::Task<> connect(bool automatic = false);
    QCoro::Task<> useItHere() { return connect(false); }
    QCoro::Task<> disconnect(QString message, bool retry = true, std::optional<int> code = std::nullopt);
    QCoro::Task<> goOffline(bool remember = true);
    void send(const Json& message);
    QString display() const;
    bool online() const;
    // Online at least once in this run.
    bool everOnline() const;
    bool connecting() const;
    bool replaced() const;
    // An automatic reconnect is scheduled.
    bool reconnectScheduled() const;
    bool offlineChosen() const;
    QString connectProblem() const;
    const QStringList& serverFeatures() const;
    int graceSeconds() const;
    std::optional<bool> relayAvailable() const;
    int generation() const;
    milliseconds heartbeatPeriod() const;
    milliseconds watchdogLimit() const;
    QString connectErrorMessage(const std::exception& error) const;

    // ---- hub and satellites ---------------------------------------------------------------------
    DeskClient* openSession();
    QCoro::Task<> closeSession(DeskClient* tab);
    bool isSatellite() const;
    DeskClient* hub();
    const DeskClient* hub() const;
    const QList<DeskClient*>& satellites() const;
    bool canOpenSession() const;
    bool multiOffered() const;
    int controllerSessionCount() const;
    QString tabLabel() const;
    // The tab that owns a server message, or none for the hub itself.
    DeskClient* satelliteFor(const Json& message) const;
    // Marks a request as this client's own, so its service echo is routed here.
    void rememberOwnRequest(const QString& requestId);

    // ---- account (account/, forwarded in desk_client_account.cpp) ------------------------------
    const AccountState& accountState() const;
    AccountsMode accountsMode() const;
    bool accountsOn() const;
    bool signedIn() const;
    std::optional<AccountInfo> account() const;
    QList<AccountDevice> accountDevices() const;
    bool boundToAccount() const;
    bool signInBlocking() const;
    bool showSignIn() const;
    bool canSkipSignIn() const;
    int signInResendWait() const;
    int deletionResendWait() const;
    QCoro::Task<> loadAccount();
    QCoro::Task<> startSignIn(QString email);
    QCoro::Task<> verifySignIn(QString code);
    QCoro::Task<> verifyTwoStep(QString code);
    void restartSignIn();
    void skipSignIn();
    void requestSignIn();
    QCoro::Task<> refreshAccount();
    QCoro::Task<> signOut();
    QCoro::Task<> requestDeletionCode();
    QCoro::Task<int> deleteAccount(QString code);
    void cancelDeletion();
    QString signInErrorText(const std::exception& error) const;

    // ---- lists (lists/service_lists.h, forwarded in desk_client_lists.cpp) ----------------------
    const Json& addressBook() const;
    const Json& history() const;
    const QList<MissedRequest>& missed() const;
    int refreshCount() const;
    bool addressBookStale() const;
    bool addressBookLoaded() const;
    QCoro::Task<> refresh();
    QCoro::Task<> saveDevice(QString publicId, QString name);
    QCoro::Task<> updateDevice(QString id, QString publicId, QString name);
    QCoro::Task<> removeDevice(QString id);
    std::optional<QString> deskName(const QString& deskId) const;
    QList<AccountDevice> otherAccountDevices() const;
    std::optional<AccountDevice> accountDeskById(const QString& deskId) const;
    QCoro::Task<> dismissMissed();

    // ---- announcements (lists/announcements.h, forwarded in desk_client_lists.cpp) -------------
    std::optional<Announcement> announcement() const;
    void startAnnouncementPoll();
    QCoro::Task<> refreshAnnouncement();
    void dismissAnnouncement();
    void openAnnouncement();

    // ---- session slot (session_slot/: SessionRequests, HostConsent, PermissionChanges, SessionEnding)
    const std::optional<Json>& session() const;
    QCoro::Task<> request(QString deskId, bool unattended = false);
    QCoro::Task<> consent(bool accept, std::optional<QString> sessionId = std::nullopt,
                          ConsentChoice choice = ConsentChoice(),
                          std::optional<QString> displayId = std::nullopt);
    QCoro::Task<> end(QString reason, EndOptions options = {});
    QCoro::Task<> setPermission(QString capability, bool on, std::optional<QString> sessionId = std::nullopt);

    bool host() const;
    bool pending() const;
    bool active() const;
    // The session is ending: nothing of it is shown, sent or controlled any more.
    bool ending() const;
    bool sessionUnattended() const;
    QString peerName() const;
    QString ownStopCode() const;
    QString requestTarget() const;
    int epoch() const;
    QSet<QString> capabilities() const;
    bool canControl() const;
    // Controller: an unattended session whose sign-in has not succeeded.
    bool awaitingAuth() const;
    // Host: attended, or admitted by unattended sign-in; neither once the session is ending.
    bool hostAuthorized() const;
    // Host: the controller may use keyboard and mouse now.
    bool remoteControlLive() const;
    // Host: the capabilities the permissions sheet offers as switches; empty unless hosting a live,
    // authorised session.
    QStringList hostPermissionChoices() const;
    // Controller: the session's one-line status, and the banner's summary built on it.
    QString controllerStatusLine() const;
    QString controllerSummary() const;
    bool requesting() const;
    // The service said this version can no longer connect or accept requests.
    bool updateRequired() const;
    // The update advice, the updater and the user's update actions; the hub's, for every tab.
    update::UpdateGlue& updates() const;

    // ---- leaving for an update (update/install) -------------------------------------------------
    // Ends every session with "app_closed", lets the declines on their way finish, then ends the
    // process with exit code 0 (through exitProcess).
    QCoro::Task<> exitForUpdate();
    // Every session of this client and its tabs ends with "app_closed", each waited for at most 1.4 s.
    QCoro::Task<> closeForExit();
    // This client or its hub is leaving for an update: requests are refused and declined.
    bool exitingForUpdate() const;
    // The installer's quitting callback: true begins leaving, false abandons it.
    void updateQuitting(bool quitting);
    // Keeps the path of an old app folder for its removal at the next start.
    void rememberLeftover(const QString& path);
    std::function<void(int)> exitProcess;
    QString lastTarget() const;
    bool lastUnattended() const;
    std::optional<QString> refusalAction() const;
    QString endReason() const;
    std::optional<QDateTime> requestDeadline() const;
    bool permissionsUnsynced() const;
    OwnRefusal ownRefusal(const QString& deskId) const;
    std::optional<milliseconds> waitFor(const QString& deskId, bool unattended) const;
    // When that wait ends, on the wall clock.
    std::optional<QDateTime> waitUntil(const QString& deskId, bool unattended) const;
    bool waitIsLockout(const QString& deskId, bool unattended) const;
    std::optional<QString> waitText(const QString& deskId, bool unattended) const;
    static milliseconds requestWindow(const Json& session);
    static QString sessionPath(const QString& id, const char* tail);

    // Starts the peer connection of an accepted session. Replaceable, so the whole lifecycle can be
    // driven without media.
    std::function<QCoro::Task<>(DeskClient&)> startPeer;
    // Captures the chosen screen (and sound when asked) for an accepted request; answers whether a
    // sound track came with it. Throws when capture fails.
    std::function<QCoro::Task<bool>(DeskClient&, std::optional<QString> displayId, bool audio)> captureScreen;
    // Sends a message on the session's control channel instead of the channel; false when it
    // could not. For tests without a peer connection.
    std::function<bool(const Json&)> controlSender;
    // Opens the computer's sound for the host to send (not started yet). Replaceable, so a desk
    // without a sound server can send a test tone.
    std::function<std::unique_ptr<rtc::SoundCapture>()> openSound;
    // Remote input's eligibility and display (input/desk_input_glue.h).
    void setControlEligible(bool eligible);
    std::optional<QString> controlDisplayId() const;

    // ---- peer connection state ------------------------------------------------------------------
    // The session's peer connection reached the connected state; the first time in a session the
    // service is told, which lets it keep the session through a short loss of a desk.
    void onPeerConnected();
    bool peerConnected() const;
    bool peerInterrupted() const;
    void peerStateChanged(rtc::PeerState state);

    // ---- hold through a short loss of the service (hold/: SessionHold, HeldSession) -------------
    std::optional<QString> heldSessionId() const;
    bool holdsSession() const;
    bool serviceRestarting() const;
    // The status lines while this desk or its partner is away from the service.
    std::optional<QString> holdLine() const;
    std::optional<QString> partnerAwayLine() const;
    bool reconnectedRecently() const;
    // Whether the desk is finding its way back to the service without the user doing anything, so
    // the status can say so instead of showing a failure.
    bool reconnectingByItself() const;
    void partnerSignaling(const Json& message);
    // ---- peer connection (peer/PeerSession; desk_client_peer.cpp) ------------------------------
    // The host's picture: the controller's view of the host's screen, the host's own capture.
    rtc::VideoRenderer* videoRenderer() const { return videoRenderer_; }
    std::optional<rtc::ConnectionRoute> route() const;
    rtc::RemoteAudio* remoteAudio() const;
    rtc::DataChannel* controlChannel() const;
    int pendingCandidateCount() const;
    void setRelayOnly(bool value);
    bool screenMayBeShared() const;
    bool hasLocalStream() const;
    QCoro::Task<std::optional<QString>> controlTargetFor(QString displayId);

    // ---- control channel (peer/PeerSession; desk_client_peer.cpp) ------------------------------
    const PeerFeatures& peerFeatures() const;
    bool featuresAnnounced() const;
    bool enrolPossible() const;
    bool peerRecording() const;
    std::optional<qint64> peerHeartbeatSeq() const;
    QCoro::Task<> receiveControl(Json message, QString sessionId);
    void controlHeartbeat();

    // ---- the live features: chat, clipboard, inactivity, quality, sound (live/live_features.h) --
    bool canChat() const;
    bool chat(const QString& text);
    const QList<ChatEntry>& chatMessages() const;
    int chatUnread() const;
    bool chatVisible() const;
    void setChatVisible(bool visible);
    bool clipboardDirection(bool sending) const;
    QString clipboardStatus() const;
    void requestClipboard();
    void sendClipboard();
    int inactivityMinutes() const;
    void setInactivityMinutes(int minutes);
    void keepSession();
    std::optional<QDateTime> inactivityEndsAt() const;
    // This desk's authenticator secret, which clipboard text never carries away; none or empty
    // while no secret is stored.
    std::function<QString()> authenticatorSecret;
    QString qualityMode() const;
    void setQualityMode(const QString& mode);
    QString qualityText() const;
    std::optional<Json> peerQuality() const;
    bool canShareAudio() const;
    QString audioUnavailableReason() const;
    bool hostAnswersSound() const;
    QString soundRequestBlocked() const;
    bool canRequestSound() const;
    bool requestSound();
    std::optional<SoundRequest> soundRequest() const;
    bool remoteAudioMuted() const;
    void toggleRemoteAudio();
    // Controller: sound of the host arrived in this session.
    bool hasRemoteAudio() const { return remoteAudio() != nullptr; }
    std::optional<HostSoundRequest> hostSoundRequest() const;
    QCoro::Task<> answerSoundRequest(bool allow, QString id, QString reason = {});
    bool audioOnlyAtAccept() const;
    // Set by the shell: a request for sound awaits the person (id, title, body), and its withdrawal.
    std::function<void(const QString&, const QString&, const QString&)> onSoundRequest;
    std::function<void(const QString&)> onSoundRequestDone;

    // ---- media added to a running session (peer/PeerSession; desk_client_peer.cpp) -------------
    QCoro::Task<> startSound();
    QCoro::Task<> setAudio(bool on);
    bool canStartSoundLater() const;
    bool sharingAudio() const;

    // ---- remote input (input/desk_input_glue.h; desk_client_input.cpp) --------------------------
    bool inputSupported() const;
    QString inputStatus() const;
    NativeInput& nativeInput();
    int controlSeq() const;
    void sendInput(const Json& event);
    void typeText(const QString& text);
    void stopTyping();
    void releaseKeys();
    bool typing() const;
    QString typingStatus() const;
    void clearTypingStatus();
    void inputBlocked(const Json& message);
    QCoro::Task<> remoteInput(Json message, QString sessionId);
    QCoro::Task<> helperHeartbeat(QString sessionId);
    QCoro::Task<> setControl(bool on);
    QCoro::Task<> pauseRemoteInputWhile(std::function<QCoro::Task<>()> action,
                                        std::optional<QString> sessionId = std::nullopt);
    bool remoteInputPaused() const;
    bool inputBlockedRecently() const;
    std::optional<QString> consentPrompt() const;
    void hostWindowChanged(bool focused, bool pointerInside);

    // ---- file transfer (src/files/; routed in desk_client_files.cpp) -----------------------------
    // The session's files: offers, the queue, received and kept files. Screens read and call it.
    files::FileTransfer& files();
    // ---- unattended access (unattended/: UnattendedSettings, UnattendedHost, UnattendedController;
    // desk_client_unattended*.cpp) ---------------------------------------------------------------
    QCoro::Task<> loadUnattended();
    const unattended::UnattendedPolicy& policy() const;
    const unattended::UnattendedAuthenticator& authenticator() const;
    const unattended::DeviceIdentity* deviceIdentity() const;
    bool policyUnreadable() const;
    QString unattendedError() const;
    QString identityProblem() const;
    int policyRetries() const;
    QCoro::Task<> retryLoadUnattended();
    QString autostartProblem() const;
    QCoro::Task<> enableUnattended();
    QCoro::Task<> disableUnattended();
    QCoro::Task<> pauseUnattended();
    QCoro::Task<> resumeUnattended();
    QCoro::Task<> setUnattendedPassword(QString password, bool recordConsent = false);
    QCoro::Task<> removeUnattendedPassword();
    QCoro::Task<> setPasswordCapabilities(QStringList capabilities);
    QCoro::Task<> removeGrant(QString deviceId);
    QCoro::Task<> setGrantCapabilities(QString deviceId, QStringList capabilities);
    QCoro::Task<bool> enableTotp(QString secret, QString code);
    QCoro::Task<> disableTotp();
    QCoro::Task<> setUnattendedMonitor(std::optional<QString> monitor);
    QCoro::Task<> clearLockouts();
    QCoro::Task<> recordUnattendedConsent();
    QCoro::Task<> setStartAtLogin(bool on);
    static QString newTotpSecret();
    QString totpUri(const QString& secret) const;
    // The text carries the hub's authenticator secret (white space and case aside).
    bool holdsAuthenticatorKey(const QString& text) const;
    // The input helper's displays to choose the shared screen from; empty without input support
    // and while a session runs.
    QCoro::Task<Json> unattendedMonitors();
    // Host: trusting the controller of the running attended session.
    bool canEnroll() const;
    bool enrollInProgress() const;
    bool peerTrusted() const;
    QCoro::Task<> startEnroll();
    void cancelEnroll();
    QCoro::Task<> confirmEnroll(QStringList capabilities);
    const EnrollCandidate* enrollCandidate() const;
    QString enrollStatus() const;
    void enrollOutlived();
    // Controller: the unattended sign-in and the host's enrolment request.
    unattended::ControllerAuthState controllerAuth() const;
    QString authStatus() const;
    bool passwordRequested() const;
    bool codeRequested() const;
    void submitPassword(const QString& password);
    void submitCode(const QString& code);
    const unattended::EnrollRequest* enrollRequest() const;
    QCoro::Task<> answerEnroll(bool accept);
    // Controller: until when the host waits for the password or the code (none: unknown).
    std::optional<QDateTime> passwordDeadline() const;
    std::optional<QDateTime> codeDeadline() const;
    // Host: the credential that admitted the running unattended session, "device:<id>" or
    // "password:<id>"; empty when none did.
    QString unattendedGrantKey() const;
    QString trustNotice() const;
    // The sign-in transcript of the current connection for a challenge (nonce, purpose); none when
    // the connection's fingerprints cannot be read. Replaceable, so a test can sign over another.
    std::function<QCoro::Task<std::optional<QString>>(DeskClient&, QString nonce, QString purpose)>
        transcriptFor;

    // ---- wake-on-LAN (wake_on_lan/, wired in desk_client_wake.cpp) -----------------------------
    // The hub's, made on first use: this desk as wake target and helper, and its wakes of others.
    wol::WakeOnLan& wakeOnLan() const;
    // Wakes an account desk; once it is online the account is refreshed and, while this desk is
    // online with no session or request of its own, connectAfterWake (may be empty) runs.
    QCoro::Task<> wakeDesk(AccountDevice device, std::function<QCoro::Task<>()> connectAfterWake = {});

signals:
    void changed();
    // A server message finished its handling on this client (its "type", empty when it had none).
    void eventHandled(const QString& type);
    // An attended request reached this desk as host: the shell brings the window up and asks.
    void incomingRequest();
    // The session's capability set changed (the gate, queue and channels follow it).
    void permissionsChanged();
    // An unattended controller signed in: the window comes to the front.
    void windowWanted();

protected:
    // Raised by the session code for notices the shell shows.
    void notify(const QString& text);
    void localNotify(const QString& text);

private:
    // core
    void loadStoredSettings();
    milliseconds now() const { return clock_->now(); }

    // REST (presence/service_rest.h)
    ServiceRestPort restPort();
    QCoro::Task<Json> apiAs(QByteArray method, QString path, std::optional<Json> body, ApiAuth auth,
                            milliseconds firstByteLimit);
    void blocked(const QString& text);

    // identity, secure store and registration (presence/desk_identity.h)
    DeskIdentityPort identityPort();
    IdentityState& identity();
    const IdentityState& identity() const;
    QCoro::Task<> forgetIdentity();
    QCoro::Task<> reRegister();
    void setPreference(const QString& key, const QVariant& value);

    // signalling (presence/signaling_link.h) and the flows of the presence (presence/presence_flows.h)
    SignalingLinkPort signalingPort();
    void setUpPresenceFlows();
    LinkState& link();
    const LinkState& link() const;
    void setDisplay(const QString& text);
    void linkMessage(std::optional<Json> message, int attempt);
    // Hands one server message to the part of the client that owns it (desk/server_messages.cpp).
    QCoro::Task<> event(Json message);
    void queueEvent(DeskClient* target, Json message, int attempt);

    // hub and satellites
    void adoptHub();
    bool cancelClosedRequest(const Json& message);
    void dropTab();

    // account and lists: the components' set-up, and what the other parts of the client ask of them
    void setUpAccount();
    QCoro::Task<> endOwnSession();
    QCoro::Task<> forgetDesk();
    void setUpLists();

    // session slot
    void setUpSlot();
    void setUpRequests();
    void setUpConsent();
    void setUpPermissions();
    void setUpEnding();

    // peer connection (peer/PeerSession): its port, and what the other features ask of it
    std::unique_ptr<PeerSession> makePeerSession();
    SessionMedia& media() const;
    void dropPendingCapture();
    // A control message that a feature other than the connection handles.
    QCoro::Task<> dispatchControl(Json message, QString type);

    // peer connection and hold (hold/held_session.h)
    void forgetPeerState();
    void setUpHold();

    // remote input
    void setUpInput();

    // file transfer
    void setUpFiles();

    // unattended access
    void setAdvertised(bool advertised);
    void setUpUnattended();
    void resetUnattendedExchange(bool ownUnattendedRequest);
    void unattendedSessionEnded(const QString& reason);
    QCoro::Task<std::optional<QString>> signInTranscript(QString nonce, QString purpose);
    void setUpUnattendedSettings();
    void setUpUnattendedController();

    // the live features (live/live_features.h): their set-up, and the session media's quality loop
    // (made at its first need)
    void setUpLiveFeatures();
    QualityLoop& quality();

    // wake-on-LAN (wake_on_lan/)
    // Tells wake-on-LAN of an "authenticated" message, and of a registration with the account
    // while online.
    QCoro::Task<> wakeAuthenticated(const Json& message);
    QCoro::Task<> wakeBound();
    // An account refresh that began at startedAt (on now()'s clock) listed these devices.
    void wakeDevicesListed(const QList<AccountDevice>& devices, milliseconds startedAt);
    // Deletes the wake target of a device that leaves its account without the account's help,
    // with the token that device used; never fails.
    QCoro::Task<> deleteWolOf(QString token, QString deviceId);

    // leaving for an update (update/install)
    std::optional<QString> updateBlockedReason() const;
    void beginExitForUpdate();
    void declineOnQuit(const QString& id);

    DeskClientSetup setup_;
    platform::Preferences& preferences_;
    platform::SecureStore& secrets_;
    const MonotonicClock* clock_;
    bool servicesEnabled_;
    bool background_;
    bool initializing_ = true;
    QString error_;
    rtc::VideoRenderer* videoRenderer_;
    // The components and the state of the hub and its tabs (desk/desk_client_parts.h).
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace corvane

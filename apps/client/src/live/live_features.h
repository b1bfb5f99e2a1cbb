#pragma once
// The features of a live session the desk client owns for its whole life: chat, clipboard text on
// request, the host's inactivity limit, requests for the computer's sound, minimising the host's
// window and the controller's quality mode. Each feature is its own class; this one makes them
// once, tells them when a session is requested, becomes live or ends, decides what the session
// allows them, and hands each control message to the feature that takes it.
#include <QDateTime>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QCoroTask>
#include <nlohmann/json.hpp>

#include "chat/chat.h"
#include "corvane/time/monotonic_clock.h"
#include "live/live_port.h"
#include "quality/quality_choice.h"
#include "sound/sound_exchange.h"

namespace corvane {

namespace platform {
class Clipboard;
}  // namespace platform
class ClipboardExchange;
class InactivityWatch;
class SoundGuard;
class WindowMinimize;

// What the features are made with besides the port.
struct LiveSetup {
    // The clipboard text is exchanged through; none: the desktop's.
    platform::Clipboard* clipboard = nullptr;
    // One minute of the inactivity limit; tests shorten it.
    std::chrono::milliseconds inactivityMinute = std::chrono::minutes(1);
    // Why this computer's sound cannot be captured, or none when it can (see SoundGuard).
    std::function<std::optional<QString>()> soundCheck;
};

class LiveFeatures {
public:
    using Json = nlohmann::ordered_json;

    LiveFeatures(const MonotonicClock& clock, LiveSetup setup, LivePort port);
    ~LiveFeatures();

    // ---- the session's course ------------------------------------------------------------------
    // A new request: chat and clipboard status start empty, the sound requests go.
    void sessionRequested();
    // Host: the session became live and authorised (the inactivity count starts).
    void sessionAuthorized();
    // The peer is released: open clipboard requests, the inactivity timer and warnings, and the
    // sound requests go; the last chat stays readable until the next session.
    void sessionEnded();
    // The end of the session as minimising the window sees it.
    void minimizeSessionEnded();
    // The session's capability set changed.
    void capabilitiesChanged();
    // Hands a control message to its feature; false when no live feature takes this type.
    bool dispatch(const Json& message, const QString& type);
    // Host: a sign of use that moves the inactivity deadline.
    void noteActivity();

    // ---- chat ----------------------------------------------------------------------------------
    // A live session whose capabilities hold "chat"; on the host an authorised one.
    bool canChat() const;
    // Sends one chat message; false when nothing was sent (chat not allowed, a blank text or one
    // over 16 KiB, or a control channel that is not open). Only sent messages are listed.
    bool chat(const QString& text) { return chat_->send(text); }
    // The chat of the current session, or of the last one until the next starts.
    const QList<ChatEntry>& chatMessages() const { return chat_->messages(); }
    // Partner messages that arrived while the chat was not shown.
    int chatUnread() const { return chat_->unread(); }
    bool chatVisible() const { return chat_->visible(); }
    // The screens show this client's chat (which reads every message) or stop showing it.
    void setChatVisible(bool visible) { chat_->setVisible(visible); }

    // ---- clipboard -----------------------------------------------------------------------------
    // Whether clipboard text may now leave (sending) or arrive on this side.
    bool clipboardDirection(bool sending) const;
    // One line about the last clipboard step.
    QString clipboardStatus() const;
    // Controller: asks for the host's clipboard text. Throws StateError with the sentence to show.
    void requestClipboard();
    // Sends this desk's clipboard text. Throws StateError when not allowed in this direction.
    void sendClipboard();

    // ---- the inactivity limit ------------------------------------------------------------------
    // Host: the inactivity limit in minutes (0 is off).
    int inactivityMinutes() const;
    // Host: the limit from Settings, kept for later starts; throws ArgumentError "Not a choice" for
    // a value not offered.
    void setInactivityMinutes(int minutes);
    // The stored limit; a value that is not a number is off.
    void loadInactivitySetting();
    // The "Keep session" button on either side.
    void keepSession();
    // When the session ends for inactivity unless someone acts; none while no warning stands.
    std::optional<QDateTime> inactivityEndsAt() const;

    // ---- minimising the host's window ----------------------------------------------------------
    // Controller: asks the host to minimise its Corvane window; throws StateError when keyboard and
    // mouse are not allowed.
    void minimizeHostApp();
    // Host: the session banner's note after the window was minimised at the controller's request
    // (empty when none, or when another status line replaced it).
    QString minimizeNotice() const;
    // Another status line of the host replaces the note of a minimise.
    void clearMinimizeNote();

    // ---- the computer's sound ------------------------------------------------------------------
    // At start-up: whether this computer's sound can be captured.
    QCoro::Task<> probeSound();
    // Host: this computer's sound can be captured; else why not.
    bool canShareAudio() const;
    QString audioUnavailableReason() const;
    // Host: whether sound can be shared in this session, and why not.
    std::pair<bool, QString> hostSoundAvailability() const;
    // Host: sound was possible only when accepting this session.
    bool audioOnlyAtAccept() const;
    // Controller: the host can answer a request for sound, and does not say it has none.
    bool hostAnswersSound() const;
    QString soundRequestBlocked() const;
    bool canRequestSound() const;
    // Controller: asks the host for its sound; false when it may not now or one request is out.
    bool requestSound();
    // Controller: the current or last request with its state and the text to show.
    std::optional<SoundRequest> soundRequest() const;
    bool remoteAudioMuted() const;
    void toggleRemoteAudio();
    // Host: the request the person is asked about, if any.
    std::optional<HostSoundRequest> hostSoundRequest() const;
    // Host: the person's answer to the prompt (reason empty: declined by the person).
    QCoro::Task<> answerSoundRequest(bool allow, QString id, QString reason);
    // Host: the session's sound sends something that is not this computer's: the session ends.
    void foreignSound();

    // ---- video quality -------------------------------------------------------------------------
    // Controller: the quality mode of the session ("auto", "quality" or "speed"); a new request
    // takes the one last chosen.
    QString qualityMode() const { return qualityChoice_.mode(); }
    // Controller: the quality menu's choice; kept for the next sessions too.
    void setQualityMode(const QString& mode);
    // The stored last choice; anything unknown counts as "auto".
    void loadQualitySetting();
    // A new request asks for the hub's last quality choice.
    void startQualityMode();
    // Controller: the quality label (mode, why it was lowered, picture size and frame rate).
    QString qualityText() const;
    // Controller: the host's last "quality.state" in this session (mode, level, cause, settings).
    std::optional<Json> peerQuality() const;
    // Controller: figures of the received video exist in this session.
    bool receivingVideo() const;

private:
    // The newest clipboard status of the host replaces the note of a minimise.
    void clipboardStatusSet();
    bool shutOut() const;

    const MonotonicClock& clock_;
    LivePort port_;
    std::unique_ptr<platform::Clipboard> ownClipboard_;  // when the setup named none
    std::unique_ptr<Chat> chat_;
    std::unique_ptr<ClipboardExchange> clipboard_;
    std::unique_ptr<InactivityWatch> inactivity_;
    std::unique_ptr<SoundGuard> soundGuard_;
    std::unique_ptr<SoundExchange> sound_;
    std::unique_ptr<WindowMinimize> minimize_;
    // The last choice is the hub's.
    QualityChoice qualityChoice_;
};

}  // namespace corvane

#pragma once
// What the session toolbar shows, from the client's state: which controls stand there, which are
// enabled, the sound button, the status line and the picture-quality menu. Pure, so every rule is
// tested by tables.
#include <QString>
#include <QStringList>
#include <optional>

namespace corvane::ui {

struct ToolbarFacts {
    bool host = false;
    bool live = false;     // a session that is no longer "requested"
    bool signedIn = true;  // no unattended sign-in is awaited
    bool control = false;  // DeskClient::canControl
    int videoWidth = 0;    // the renderer's picture
    bool actualSize = false;
    bool screenshotsOffered = true;  // the screenshot setting
    bool desktop = true;             // a desktop platform, not a phone
    bool maySendClipboard = false;
    bool mayGetClipboard = false;
    bool hostAnswersSound = false;
    bool askingForSound = false;
    bool listening = false;  // sound received and "audio.listen" granted
    bool remoteAudioOn = true;
    QString soundBlocked;  // the host's reason it cannot share its sound
    bool peerHasQuality = false;
    QString qualityMode = QStringLiteral("auto");
    QString clipboardStatus;
    int unreadChat = 0;  // partner messages not read yet
    bool fileOfferWaiting = false;
    QString notice;  // the toolbar notice
    bool surfaceHasKeyboard = false;
    int windowWidth = 0;
};

enum class RoleChip { ScreenPreview, ControlEnabled, ViewOnly };

struct ControlState {
    bool shown = false;
    bool enabled = false;
    bool operator==(const ControlState&) const = default;
};

struct SoundButton {
    QString text;
    bool speaker = true;  // a speaker icon, else a muted speaker
    bool enabled = false;
    QString tooltip;
    QStringList widthTexts;  // the button is as wide as the widest of these
    bool operator==(const SoundButton&) const = default;
};

struct StatusLine {
    QString key;
    QString text;
    bool operator==(const StatusLine&) const = default;
};

struct ToolbarView {
    RoleChip role = RoleChip::ViewOnly;
    QString chatName;   // "Chat & files" with what waits there, for screen readers
    QString chatBadge;  // the chat button's badge; empty hides it
    ControlState keyboard;
    ControlState releaseKeys;
    ControlState minimizeHost;
    bool minimizeWithText = false;  // else an icon with the text as its tooltip
    ControlState clipboard;
    bool sendClipboard = false;
    bool getClipboard = false;
    ControlState sound;
    SoundButton soundButton;
    ControlState actualSize;
    QString actualSizeText;
    ControlState fullscreen;
    ControlState screenshot;
    std::optional<StatusLine> status;  // the controller's line under the buttons
    bool quality = false;              // the picture-quality menu follows the status line
};

ToolbarView toolbarView(const ToolbarFacts& facts);
SoundButton soundButton(const ToolbarFacts& facts);
// The menu holds the modes in this order.
QStringList qualityModes();
QString qualityLabel(const QString& mode);
QString qualityItemText(const QString& mode);
QString qualityAnchorText(const QString& mode);

inline constexpr int kMinimizeTextWidth = 1440;
inline constexpr int kNarrowSoundWidth = 600;

}  // namespace corvane::ui

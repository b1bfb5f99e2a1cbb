#pragma once
// What the session toolbar shows, from the client's state: which controls stand there, which are
// enabled, the sound button, the status line and the picture-quality menu. Pure, so every rule is
// tested by tables.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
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

struct ToolState {
    bool shown = false;
    bool enabled = false;
    bool operator==(const ToolState&) const = default;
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
    // The controller still signs in to an unattended host: nothing of the session is there to use
    // yet, so the toolbar shows nothing and the remote view tells what is awaited.
    bool signingIn = false;
    RoleChip role = RoleChip::ViewOnly;
    QString chatName;   // "Chat & files" with what waits there, for screen readers
    QString chatBadge;  // the chat button's badge; empty hides it
    ToolState keyboard;
    ToolState releaseKeys;
    ToolState minimizeHost;
    bool minimizeWithText = false;  // else an icon with the text as its tooltip
    ToolState clipboard;
    bool sendClipboard = false;
    bool getClipboard = false;
    ToolState sound;
    SoundButton soundButton;
    ToolState actualSize;
    QString actualSizeText;
    ToolState fullscreen;
    ToolState screenshot;
    std::optional<StatusLine> status;  // the controller's line under the buttons
    bool quality = false;              // the picture-quality menu follows the status line
    // The text the status line keeps room for, so that the row does not move when it comes: the
    // keyboard hint while control is allowed (it comes and goes with the remote view's keyboard).
    QString statusRoomFor;
};

ToolbarView toolbarView(const ToolbarFacts& facts);
SoundButton soundButton(const ToolbarFacts& facts);
// "Keys go to the remote desk. …" on a desktop, the touch hint on a phone.
QString keyboardHint(bool desktop);
// The menu holds the modes in this order.
QStringList qualityModes();
QString qualityLabel(const QString& mode);
QString qualityItemText(const QString& mode);
QString qualityAnchorText(const QString& mode);

// The toolbar stands in one row: the buttons, then the status line and the quality menu. Where the
// row is too narrow, labels give way to their icons (each keeps its text as tooltip and accessible
// name), the first of `labels` first, until the status line's text stands whole; where even icons
// leave it too little for that, the labels give way only as far as the status line keeps its least
// room, and its text is cut there (or, for the keyboard hint, told by a control beside it); only
// where even that fails does the status line go under the buttons.
struct LabelRoom {
    QString key;
    int labelled = 0;  // the button's width with its label
    int icon = 0;      // its width as an icon alone
    bool operator==(const LabelRoom&) const = default;
};

struct ToolbarRoom {
    int available = 0;  // the row's inner width
    int spacing = 0;    // between two neighbours
    int fixed = 0;      // the controls that keep their labels ("Chat & files", minimise)
    int fixedCount = 0;
    // What the status line with the quality menu takes beside the buttons: with its text whole,
    // and at least. 0 without a status line.
    int statusWhole = 0;
    int statusLeast = 0;
    QList<LabelRoom> labels;
};

enum class StatusPlace { Whole, Cut, UnderButtons };

struct ToolbarFit {
    QStringList iconOnly;  // keys of the buttons shown as icons
    StatusPlace status = StatusPlace::Whole;
    bool operator==(const ToolbarFit&) const = default;
};

ToolbarFit fitToolbar(const ToolbarRoom& room);

// The narrowest width that holds the text in at most `lines` lines broken between words, by the
// width `advance` gives a piece of it; the whole text's width where it has no blank.
int wrappedWidth(const QString& text, int lines, const std::function<int(const QString&)>& advance);

inline constexpr int kMinimizeTextWidth = 1440;
inline constexpr int kNarrowSoundWidth = 600;

}  // namespace corvane::ui

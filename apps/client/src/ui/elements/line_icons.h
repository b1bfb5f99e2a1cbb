#pragma once
// The application's own set of thin line icons for buttons, menus and handles, drawn in one colour
// of the palette in use, so they follow the theme like the texts beside them.
#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace corvane::ui {

enum class LineIcon {
    Chat,
    Keyboard,
    ReleaseKeys,
    Minimize,
    Clipboard,
    ClipboardSend,
    ClipboardGet,
    Speaker,
    SpeakerMuted,
    ActualSize,
    Fullscreen,
    ExitFullscreen,
    Camera,
    Mouse,
    Eye,
    Grip,
    ArrowUp,
    ArrowDown,
    Close,
    Send,
    File,
    BookmarkAdd,
    Connect,
    Key,
    Rename,
    Trash,
    Retry,
    Power,
    SignOut,
    Plus,
    OpenExternal,
    Adjust,
    // Pictures of dialogs, banners and rows.
    ScreenShare,
    Monitor,
    AppWindow,
    Television,
    Timer,
    Bell,
    VerifiedUser,
    PadlockClock,
    ShieldCrossed,
    Phone,
    Globe,
    Error,
    Information,
    Warning,
    Tool,
    Download,
};

QPixmap lineIconPixmap(LineIcon icon, const QColor& colour, int size, qreal devicePixelRatio = 1.0);

// A control's icon: `colour` while enabled, the palette's muted colour while disabled.
QIcon lineIcon(LineIcon icon, const QColor& colour, int size = 16);

}  // namespace corvane::ui

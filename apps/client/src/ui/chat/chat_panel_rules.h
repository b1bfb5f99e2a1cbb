#pragma once
// What the chat panel shows and when, apart from its widgets: whether the chat counts as seen,
// the composer's hint, the message list's name, what a press of "Send message" does with the composer's text,
// and which messages a new one brings and takes away.
#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

#include "chat/chat.h"

namespace corvane::ui {

struct ChatVisibilityInput {
    bool sheetOpen = false;
    bool chatOpen = false;
    bool fullscreen = false;
    int sessionAreaWidth = 0;
    bool liveSession = false;  // the client on screen has a session that is not pending
    int page = 0;              // the page on screen; Home is 0
};

// The chat is seen: the sheet is open, or the side panel is wanted, full screen is off, the area
// is wide enough for it and the live session's Home page is on screen.
bool chatVisibleRule(const ChatVisibilityInput& in);

// The composer's hint for the client on screen.
QString composerHint(bool canChat, bool liveSession);

// What a request to show the chat does: the side panel when the area is wide enough (toggled on a
// second press of the toolbar's button), else the sheet unless one is open already.
enum class OpenChatStep { OpenSide, CloseSide, OpenSheet, Nothing };
OpenChatStep openChatStep(int sessionAreaWidth, bool toggle, bool chatOpen, bool sheetOpen);

// Where the sheet stands in a window of that size, over the session page, whose surroundings
// `around` gives (the navigation rail at its left, the session's top bar above, the toolbar and the
// narrow window's navigation under it, which the sheet never covers): 20 in from the page's left,
// 8 from its right, its bottom 20 above what stands under it, as high as the window less the top
// bar, that bottom and 40 allow, kept between 160 and 440 (and never closer than 12 to the
// window's top).
QRect chatSheetRect(QSize window, QMargins around);

// What a screen reader calls the list of messages, with how many it holds.
QString chatListName(qsizetype count);

// The composer's error when the session could not carry the message: the text stays to be sent
// again.
QString chatNotSentText();

enum class ComposerStep { Nothing, Send, TooLong };
// A blank text sends nothing; up to 16384 UTF-8 bytes it is sent as typed (blanks and all).
ComposerStep composerStep(const QString& text);
inline constexpr int kChatTextLimit = 16384;

// How the messages shown become the chat's: the oldest `dropped` of them go, and the chat's from
// `addedFrom` on come after the rest. A chat grows at its end and drops its oldest once full, so a
// new message changes one or two bubbles, not all of them; any other chat (another session's, one
// begun again) replaces every message shown.
struct ChatListChange {
    qsizetype dropped = 0;
    qsizetype addedFrom = 0;
    bool operator==(const ChatListChange&) const = default;
};
ChatListChange chatListChange(const QList<ChatEntry>& shown, const QList<ChatEntry>& chat);

}  // namespace corvane::ui

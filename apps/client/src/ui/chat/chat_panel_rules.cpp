#include "ui/chat/chat_panel_rules.h"

#include <algorithm>

#include "locale/language.h"
#include "ui/session/session_texts.h"

namespace corvane::ui {

bool chatVisibleRule(const ChatVisibilityInput& in) {
    if (in.sheetOpen) {
        return true;
    }
    return in.chatOpen && !in.fullscreen && in.sessionAreaWidth >= kSidePanelMinWidth && in.liveSession &&
           in.page == 0;
}

OpenChatStep openChatStep(int sessionAreaWidth, bool toggle, bool chatOpen, bool sheetOpen) {
    if (sessionAreaWidth >= kSidePanelMinWidth) {
        return toggle && chatOpen ? OpenChatStep::CloseSide : OpenChatStep::OpenSide;
    }
    return sheetOpen ? OpenChatStep::Nothing : OpenChatStep::OpenSheet;
}

QRect chatSheetRect(QSize window, QMargins around) {
    const int height = std::clamp(window.height() - around.top() - around.bottom() - 40, 160, 440);
    const int bottom = window.height() - around.bottom() - 20;
    const int top = std::max(12, bottom - height);
    return QRect(QPoint(around.left() + 20, top),
                 QPoint(window.width() - around.right() - 8 - 1, bottom - 1));
}

QString composerHint(bool canChat, bool liveSession) {
    if (canChat) {
        return corvane::tr(QStringLiteral("Message your partner"));
    }
    if (liveSession) {
        return corvane::tr(QStringLiteral("Chat is not allowed in this session"));
    }
    return corvane::tr(QStringLiteral("The session has ended"));
}

QString chatListName(qsizetype count) {
    if (count == 0) {
        return corvane::tr(QStringLiteral("Chat messages, none yet"));
    }
    if (count == 1) {
        return corvane::tr(QStringLiteral("Chat messages, 1 message"));
    }
    return corvane::tr(QStringLiteral("Chat messages, {count} messages"), {{QStringLiteral("count"), count}});
}

QString chatNotSentText() {
    return corvane::tr(QStringLiteral(
        "Not sent: the connection to your partner is down. Your message stays here to send again."));
}

ComposerStep composerStep(const QString& text) {
    if (text.trimmed().isEmpty()) {
        return ComposerStep::Nothing;
    }
    return text.toUtf8().size() <= kChatTextLimit ? ComposerStep::Send : ComposerStep::TooLong;
}

namespace {

bool sameMessage(const ChatEntry& a, const ChatEntry& b) {
    return a.self == b.self && a.at == b.at && a.text == b.text && a.sender == b.sender;
}

}  // namespace

ChatListChange chatListChange(const QList<ChatEntry>& shown, const QList<ChatEntry>& chat) {
    for (qsizetype dropped = 0; dropped < shown.size(); ++dropped) {
        const qsizetype kept = shown.size() - dropped;
        if (kept <= chat.size() &&
            std::equal(shown.begin() + dropped, shown.end(), chat.begin(), sameMessage)) {
            return {dropped, kept};
        }
    }
    return {shown.size(), 0};
}

}  // namespace corvane::ui

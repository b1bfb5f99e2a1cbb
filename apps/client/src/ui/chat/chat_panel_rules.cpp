#include "ui/chat/chat_panel_rules.h"

#include "shell/language.h"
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

QString composerHint(bool canChat, bool liveSession) {
    if (canChat) {
        return corvane::tr(QStringLiteral("Message your partner"));
    }
    if (liveSession) {
        return corvane::tr(QStringLiteral("Chat is not allowed in this session"));
    }
    return corvane::tr(QStringLiteral("The session has ended"));
}

ComposerStep composerStep(const QString& text) {
    if (text.trimmed().isEmpty()) {
        return ComposerStep::Nothing;
    }
    return text.toUtf8().size() <= kChatTextLimit ? ComposerStep::Send : ComposerStep::TooLong;
}

}  // namespace corvane::ui

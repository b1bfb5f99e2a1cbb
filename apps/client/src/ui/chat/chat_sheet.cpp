#include "ui/chat/chat_sheet.h"

#include <QEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "theme/palette.h"
#include "ui/chat/chat_panel.h"
#include "ui/chat/chat_panel_rules.h"

namespace corvane::ui {

ChatSheet::ChatSheet(QWidget& window, std::function<QMargins()> around)
    : QFrame(&window), window_(window), around_(std::move(around)) {
    setObjectName(QStringLiteral("chat-sheet"));
    setStyleSheet(QStringLiteral("#chat-sheet { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(corvane::palette().surfacePanel.name(), corvane::palette().surfaceBorder.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    window.installEventFilter(this);
    hide();
}

ChatSheet::~ChatSheet() {
    window_.removeEventFilter(this);
}

void ChatSheet::open(ChatPanel& panel) {
    panelHome_ = panel.parentWidget();
    panel_ = &panel;
    layout()->addWidget(&panel);
    panel.show();
    place();
    show();
    raise();
}

void ChatSheet::close() {
    if (!panel_) {
        return;
    }
    ChatPanel* panel = panel_;
    panel_ = nullptr;
    hide();
    layout()->removeWidget(panel);
    panel->setParent(panelHome_);
    if (panelHome_ != nullptr && panelHome_->layout() != nullptr) {
        panelHome_->layout()->addWidget(panel);
    }
    emit closed();
}

void ChatSheet::place() {
    // This desktop has no on-screen keyboard pushing the window's content up.
    setGeometry(chatSheetRect(window_.size(), around_()));
}

bool ChatSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::Resize && isOpen()) {
        place();
    }
    return QFrame::eventFilter(watched, event);
}

void ChatSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

}  // namespace corvane::ui

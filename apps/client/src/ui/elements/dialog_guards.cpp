#include "ui/elements/dialog_guards.h"

#include <QDialog>
#include <QKeyEvent>
#include <QTimer>

#include "desk/desk_client.h"
#include "session/session_id.h"

namespace corvane::ui {

EscapeCancels::EscapeCancels(std::function<void()> onCancel, QDialog& child)
    : QObject(&child), onCancel_(std::move(onCancel)) {
    child.installEventFilter(this);
}

bool EscapeCancels::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        onCancel_();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

std::optional<QString> currentSessionId(const DeskClient& client) {
    return sessionIdOf(client.session());
}

std::optional<QString> knownSessionId(const DeskClient& client) {
    return knownSessionIdOf(client.session());
}

SessionBoundDialog::SessionBoundDialog(DeskClient& client, std::optional<QString> sessionId, QDialog& child)
    : QObject(&child), client_(&client), sessionId_(std::move(sessionId)), child_(child) {
    connect(&client, &DeskClient::changed, this, &SessionBoundDialog::clientChanged);
}

void SessionBoundDialog::clientChanged() {
    if (closing_ || client_ == nullptr || currentSessionId(*client_) == sessionId_) {
        return;
    }
    closing_ = true;
    QTimer::singleShot(0, &child_, [dialog = QPointer<QDialog>(&child_)] {
        if (dialog != nullptr && dialog->isVisible()) {
            dialog->reject();
        }
    });
}

}  // namespace corvane::ui

#pragma once
// "Chat & files" of the client on screen: the messages as bubbles, the file log and the transfer
// block, the composer and "Send file". The same panel serves the side panel beside the remote view.
#include <QPointer>
#include <QWidget>

#include "chat/chat.h"
#include "ui/chat/composer_stash.h"
#include "ui/run_action.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QScrollArea;
class QVBoxLayout;

namespace corvane {
class DeskClient;
struct Palette;
}  // namespace corvane

namespace corvane::ui {

class FileTransferBlock;
class TextField;

class ChatPanel : public QWidget {
    Q_OBJECT
public:
    ChatPanel(DeskClient& client, RunAction run, QWidget* parent = nullptr);

    // The shell switched tabs: the panel shows that client's chat and files from now on.
    void setClient(DeskClient& client);
    // A tab was closed: the unsent text kept for its session is dropped.
    void forgetSession(const QString& sessionId) { stash_.forget(sessionId); }
    QLineEdit& composer() const;
    void focusComposer();

signals:
    // "Close chat" was pressed.
    void closeRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    // Draws the icons in the palette in use.
    void paintIcons();
    void refresh();
    void showMessages();
    // Takes away the first `count` bubbles.
    void dropBubbles(qsizetype count);
    void send();
    // Moves the composer to the session on screen.
    void syncComposer();

    RunAction run_;
    QPointer<DeskClient> client_;
    QMetaObject::Connection clientChanged_;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* bubbles_ = nullptr;
    QVBoxLayout* logSlot_ = nullptr;  // under the messages: the lines of finished files
    QList<ChatEntry> shown_;          // the messages the bubbles show, oldest first
    QWidget* filesSlot_ = nullptr;
    FileTransferBlock* files_ = nullptr;
    ComposerStash stash_;
    TextField* field_ = nullptr;
    QToolButton* close_ = nullptr;
    QToolButton* sendMessage_ = nullptr;
    const Palette* iconsFor_ = nullptr;
    QPushButton* sendFile_ = nullptr;
};

}  // namespace corvane::ui

#pragma once
// The remote keyboard: text typed or pasted into its field is typed on the host, paced, with its
// progress under the field; buttons send keys and chords the local keyboard cannot deliver
// through the remote view. Closing it stops typing that still waits and lets every key go.
#include <QDialog>
#include <functional>

#include "ui/session/keyboard_port.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

struct RemoteKeyButton;

class RemoteKeyboardDialog : public QDialog {
    Q_OBJECT
public:
    // afterClose runs once the dialog has closed and let go of the host's keys.
    RemoteKeyboardDialog(KeyboardPort port, std::function<void()> afterClose, QWidget* parent = nullptr);

    // Rereads the typing line and whether "Stop typing" stands.
    void refresh();

private:
    QPushButton* keyButton(const RemoteKeyButton& button, QWidget* parent);
    void textEdited();
    void closed();

    KeyboardPort port_;
    std::function<void()> afterClose_;
    QPlainTextEdit* text_ = nullptr;
    QLabel* progress_ = nullptr;
    QPushButton* stop_ = nullptr;
};

// Opens the dialog for the client over parent; it goes when closed, and the shell closes it as
// soon as the client can no longer control its host.
RemoteKeyboardDialog* openRemoteKeyboard(DeskClient& client, QWidget* parent,
                                         std::function<void()> afterClose);

}  // namespace corvane::ui

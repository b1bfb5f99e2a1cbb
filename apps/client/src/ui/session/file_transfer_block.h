#pragma once
// The chat panel's file transfer: the last lines of the file log (with "Open folder" for a file
// written into a folder) and the transfer block (status, queue, queue buttons, file buttons). It
// follows one client's file transfer; its actions that may fail run through the shell.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "files/file_transfer.h"
#include "ui/run_action.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace corvane::ui {

class FileActions;

class FileTransferBlock : public QWidget {
    Q_OBJECT
public:
    FileTransferBlock(files::FileTransfer& files, std::function<QString()> partner, RunAction run,
                      QWidget* parent = nullptr);
    ~FileTransferBlock() override;
    void refresh();
    // The lines of finished files, which the chat panel shows under its messages: the block keeps
    // them up to date wherever they stand and deletes them with itself.
    QWidget* logLines() const { return log_; }

    // Opens a folder of the file log; the platform's file manager by default.
    std::function<void(const QString& folder)> openFolder;

private:
    QPointer<files::FileTransfer> files_;
    std::function<QString()> partner_;
    RunAction run_;
    QPointer<QWidget> log_;
    QVBoxLayout* logRows_ = nullptr;
    QWidget* block_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* queue_ = nullptr;
    QPushButton* sendNext_ = nullptr;
    QPushButton* stop_ = nullptr;
    FileActions* actions_ = nullptr;
};

}  // namespace corvane::ui

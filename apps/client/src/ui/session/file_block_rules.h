#pragma once
// What the chat panel shows of file transfer: the last lines of the file log, and the transfer
// block with its status, queue count, queue buttons and file buttons.
#include <QList>
#include <QString>
#include <optional>

#include "files/file_transfer.h"

namespace corvane::ui {

// The facts of the client's file transfer the panel needs.
struct FileBlockState {
    QString status;
    int queued = 0;
    bool paused = false;
    bool busyWait = false;
    bool incoming = false;  // an offer or an arriving file
    bool incomingAccepted = false;
    bool sending = false;  // this desk has a transfer id
    bool kept = false;     // a verified file awaits its save
    bool saving = false;   // its save dialog is open
    bool offerIsProgram = false;
    std::optional<int> percent;  // of the file on its way, either way
    QString partner;
    QList<files::FileLogEntry> log;
};
FileBlockState fileBlockState(const files::FileTransfer& files, const QString& partner);

struct FileBlockView {
    bool shown = false;
    QString status;
    // The status tells of the newest line of the file log (a file just delivered or saved): the
    // block leaves it out and that line carries it as its detail.
    std::optional<QString> newestLogDetail;
    std::optional<QString> queueText;
    bool sendNext = false;
    std::optional<QString> stopLabel;  // the queue's stop button
    bool offerWaiting = false;
    bool transferRunning = false;
    std::optional<int> progress;  // the bar's percent while a file is on its way
    bool saveWaiting = false;
    bool acceptAll = false;  // "Accept all from <name>" is offered
    QString partner;         // for the buttons: "your partner" when unknown
};
FileBlockView fileBlockView(const FileBlockState& state);

// The log lines shown: the 4 most recent, oldest first.
QList<files::FileLogEntry> recentFileLog(const QList<files::FileLogEntry>& log);
// "↗ report.pdf · File delivered and verified" (↙ for a received file).
QString fileLogLine(const files::FileLogEntry& entry);
QString acceptAllLabel(const QString& partner);
QString acceptAllTooltip(const QString& partner);

}  // namespace corvane::ui

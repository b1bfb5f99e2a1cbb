#pragma once
// The sentences of file transfer that do not depend on a running transfer: progress, the
// receiver's answers as the sender reads them, the queue's counts and the saving texts.
#include <QString>
#include <optional>

namespace corvane::files {

// 100 when total is 0 or less; else the whole percent of done, 0..100.
int transferPercent(qint64 done, qint64 total);
// "Sending report.pdf · 40% of 2.0 MiB" / "Receiving …".
QString transferProgress(qint64 done, const QString& name, bool sending, qint64 size);
// A transfer the end of its session cut off: "report.pdf did not arrive: the session ended."
QString cutBySessionEndText(const QString& name);
// The files channel brought more than may wait while a file is written out: "Laptop sent file
// messages faster than this desk could take them in; some were left unread."
QString overwhelmedText(const std::optional<QString>& peer);
// The trimmed name, or fallback when there is none.
QString who(const std::optional<QString>& name, const QString& fallback);
QString keptFileBlocksOffer(const std::optional<QString>& peer, const QString& offered, const QString& kept);

QString notSentText(int count);
QString queuedFilesText(int count);
// The sender's reading of a "file.reject" reason and a failed "file.result".
QString fileRefusedMessage(const QString& reason, const std::optional<QString>& peer);
QString fileFailedMessage(const QString& error, const std::optional<QString>& peer);
bool notSavedError(const QString& error);
QString deliveredToDownloads(const std::optional<QString>& peer);
QString busyWaitText(const std::optional<QString>& peer, const QString& name);
QString stayedBusyText(const std::optional<QString>& peer, int count);
// The wait before offering again after the attempts-th "busy": 3 s growing by half each time,
// at most 15 s, spread by jitter (0.85..1.15).
int busyRetryDelay(int attempts, double jitter);

// Why a picked file could not be read, by the system's error number.
QString fileReadMessage(int errorNumber, const QString& name);
// Why a received file could not be written to target (a path on this desk).
QString fileSaveMessage(int errorNumber, const QString& name, const QString& target, const QString& hint);

QString keptFileMessage(const QString& name);
QString fileDiscardedMessage(const QString& name);
QString savedToDownloadsText(const QString& name, const QString& label);

}  // namespace corvane::files

// What happens to a verified file: the host writes it into Downloads (into its "Corvane" folder
// when it was taken without asking); otherwise it is kept until its person saves it where they
// choose, or discards it, which tells the sender.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "files/disk_files.h"
#include "files/file_error.h"
#include "files/file_names.h"
#include "files/file_texts.h"
#include "files/file_transfer.h"
#include "files/worker.h"

namespace corvane::files {

namespace {

// The subfolder for files taken without asking: made when nothing is there; a link or anything
// else that is not a plain folder is refused, so nothing is written through it to elsewhere.
void ensureFolder(const QString& folder, const QString& name) {
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0) {
        if (!QDir().mkdir(folder)) {
            throw FileSystemError(QStringLiteral("Could not create the folder"),
                                  folder + QLatin1Char('/') + name, errno);
        }
        return;
    }
    if (!S_ISDIR(info.st_mode)) {
        throw FileSystemError(QStringLiteral("Not a folder"), folder + QLatin1Char('/') + name, ENOTDIR);
    }
}

QString lastPart(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

QCoro::Task<std::optional<QString>> FileTransfer::writeToDownloads(ReceivedFile file, bool withoutAsking,
                                                                   bool quiet) {
    if (!port_.host()) {
        co_return std::nullopt;
    }
    std::optional<QString> downloads;
    try {
        downloads = downloadsDirectory ? downloadsDirectory() : std::nullopt;
    } catch (...) {
        downloads.reset();
    }
    const QString hint =
        quiet ? QStringLiteral("It was discarded.") : QStringLiteral("Choose where to save it.");
    const auto notSaved = [&](const QString& text) {
        if (quiet) {
            status_ = text;
            appendLog({false, file.name, QStringLiteral("Not saved"), std::nullopt, std::nullopt});
        }
    };
    if (!downloads || downloads->isEmpty()) {
        notSaved(file.name + QStringLiteral(" could not be saved: this desk has no Downloads folder. ") +
                 hint);
        co_return std::nullopt;
    }
    QString folder = *downloads;
    QString label = QStringLiteral("Downloads");
    if (withoutAsking) {
        folder = QDir(*downloads).filePath(QStringLiteral("Corvane"));
        label = QStringLiteral("Downloads/Corvane");
    }
    QString path;
    QPointer<FileTransfer> self(this);
    try {
        const QString name = file.name;
        const QByteArray bytes = file.bytes;
        std::function<QString()> work = [folder, name, bytes, withoutAsking] {
            if (withoutAsking) {
                ensureFolder(folder, name);
            }
            return writeNewFile(folder, name, bytes);
        };
        auto writing = onWorker(std::move(work));
        path = co_await std::move(writing);
    } catch (const FileSystemError& failure) {
        if (!self) {
            co_return std::nullopt;
        }
        const QString text =
            fileSaveMessage(failure.errorNumber, file.name, folder + QLatin1Char('/') + file.name, hint);
        if (port_.notify) {
            port_.notify(text);
        }
        notSaved(text);
        co_return std::nullopt;
    } catch (...) {
        co_return std::nullopt;
    }
    if (!self) {
        co_return std::nullopt;
    }
    if (markSaved) {
        markSaved(path);
    }
    const QString savedName = safeFileName(lastPart(path));
    status_ = savedToDownloadsText(savedName, label);
    FileLogEntry entry{false, savedName, QStringLiteral("Saved to ") + label, folder, label};
    appendLog(entry);
    lastSaved_ = entry;
    ++savedCount_;
    co_return path;
}

QCoro::Task<> FileTransfer::saveReceivedFile() {
    if (!kept_ || saving_) {
        co_return;
    }
    QPointer<FileTransfer> self(this);
    ReceivedFile file = *kept_;
    saving_ = true;
    status_ = QStringLiteral("Choose where to save ") + file.name;
    notifyChanged();

    std::optional<QString> savedText;
    std::function<QString(const QString&)> failureWith;
    try {
        std::optional<QString> chosen;
        if (chooseSaveLocation) {
            auto choosing = chooseSaveLocation(windowsFileName(file.name));
            chosen = co_await std::move(choosing);
            if (!self) {
                co_return;
            }
        }
        if (chosen) {
            bool replace = false;
            if (taken(*chosen) && confirmReplace) {
                auto asking = confirmReplace(*chosen);
                replace = co_await std::move(asking);
                if (!self) {
                    co_return;
                }
            }
            const QString where = *chosen;
            const QByteArray bytes = file.bytes;
            std::function<QString()> work = [where, bytes, replace] {
                return saveChosen(where, bytes, replace);
            };
            auto writing = onWorker(std::move(work));
            const QString target = co_await std::move(writing);
            if (!self) {
                co_return;
            }
            if (markSaved) {
                markSaved(target);
            }
            savedText = QStringLiteral("Saved ") + safeFileName(lastPart(target)) +
                        QStringLiteral("; SHA-256 verified");
        }
    } catch (const FileSystemError& failure) {
        const int error = failure.errorNumber;
        const QString target = failure.path;
        const QString name = file.name;
        failureWith = [error, target, name](const QString& hint) {
            return fileSaveMessage(error, name, target, hint);
        };
    } catch (...) {
        if (!self) {
            co_return;
        }
        QString reason = failureText(std::current_exception());
        if (!reason.endsWith(QLatin1Char('.'))) {
            reason += QLatin1Char('.');
        }
        const QString text = QStringLiteral("Could not save ") + file.name + QStringLiteral(": ") + reason;
        failureWith = [text](const QString& hint) { return text + QLatin1Char(' ') + hint; };
    }
    if (!self) {
        co_return;
    }
    saving_ = false;
    const bool stillKept =
        kept_ && kept_->transferId == file.transferId && kept_->sessionId == file.sessionId;
    if (savedText && stillKept) {
        kept_.reset();
    }
    if (port_.sessionId() == file.sessionId) {
        status_ = savedText     ? *savedText
                  : failureWith ? failureWith(QStringLiteral("Choose another folder."))
                                : keptFileMessage(file.name);
    } else {
        if (stillKept) {
            kept_.reset();
        }
        if (port_.localNotify) {
            port_.localNotify(savedText ? *savedText
                              : failureWith
                                  ? failureWith(QStringLiteral("It was discarded when the session ended."))
                                  : fileDiscardedMessage(file.name));
        }
    }
    notifyChanged();
}

void FileTransfer::discardReceivedFile() {
    if (!kept_ || saving_) {
        return;
    }
    ReceivedFile file = std::move(*kept_);
    kept_.reset();
    status_ = file.name + QStringLiteral(" was discarded.");
    if (port_.sessionId() == file.sessionId) {
        tellNotSaved(file);
    }
    notifyChanged();
}

void FileTransfer::tellNotSaved(ReceivedFile& file) {
    if (file.toldNotSaved || file.transferId.isEmpty() || port_.sessionId() != file.sessionId) {
        return;
    }
    file.toldNotSaved = true;
    sendQuietly({{"type", "file.error"},
                 {"transferId", file.transferId.toStdString()},
                 {"code", "save_failed"},
                 {"error", "File not saved"}});
}

}  // namespace corvane::files

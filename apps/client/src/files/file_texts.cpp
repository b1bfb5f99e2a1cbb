#include "files/file_texts.h"

#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cmath>

#include "session/host_session.h"

namespace corvane::files {

namespace {

const QString kOtherDevice = QStringLiteral("The other device");
const QString kOtherDeviceInside = QStringLiteral("the other device");

}  // namespace

int transferPercent(qint64 done, qint64 total) {
    if (total <= 0) {
        return 100;
    }
    return static_cast<int>(std::clamp<qint64>(done * 100 / total, 0, 100));
}

QString transferProgress(qint64 done, const QString& name, bool sending, qint64 size) {
    return (sending ? QStringLiteral("Sending ") : QStringLiteral("Receiving ")) + name +
           QStringLiteral(" · ") + QString::number(transferPercent(done, size)) + QStringLiteral("% of ") +
           humanSize(size);
}

QString cutBySessionEndText(const QString& name) {
    return name + QStringLiteral(" did not arrive: the session ended.");
}

QString overwhelmedText(const std::optional<QString>& peer) {
    return who(peer, kOtherDevice) +
           QStringLiteral(
               " sent file messages faster than this desk could take them in; some were left unread.");
}

QString who(const std::optional<QString>& name, const QString& fallback) {
    const QString trimmed = name ? name->trimmed() : QString();
    return trimmed.isEmpty() ? fallback : trimmed;
}

QString keptFileBlocksOffer(const std::optional<QString>& peer, const QString& offered, const QString& kept) {
    return who(peer, kOtherDevice) + QStringLiteral(" wanted to send ") + offered +
           QStringLiteral(". Save or discard ") + kept + QStringLiteral(" first, then ask for ") + offered +
           QStringLiteral(" again.");
}

QString notSentText(int count) {
    return count == 1 ? QStringLiteral("1 file was not sent.")
                      : QStringLiteral("%1 files were not sent.").arg(count);
}

QString queuedFilesText(int count) {
    return count == 1 ? QStringLiteral("1 more file waiting")
                      : QStringLiteral("%1 more files waiting").arg(count);
}

QString fileRefusedMessage(const QString& reason, const std::optional<QString>& peer) {
    if (reason == QLatin1String("busy")) {
        return who(peer, kOtherDevice) +
               QStringLiteral(" is busy with another transfer. Try again when it finishes.");
    }
    if (reason == QLatin1String("too_large")) {
        return QStringLiteral("The file is too large for ") + who(peer, kOtherDeviceInside) +
               QStringLiteral(".");
    }
    if (reason == QLatin1String("not_allowed")) {
        return QStringLiteral("File transfers to ") + who(peer, kOtherDeviceInside) +
               QStringLiteral(" aren't allowed.");
    }
    if (reason == QLatin1String("failed")) {
        return who(peer, kOtherDevice) + QStringLiteral(" could not save the file.");
    }
    return who(peer, kOtherDevice) + QStringLiteral(" declined the file.");
}

bool notSavedError(const QString& error) {
    return error.toLower().contains(QLatin1String("not saved"));
}

QString fileFailedMessage(const QString& error, const std::optional<QString>& peer) {
    if (notSavedError(error)) {
        return QStringLiteral("Delivered, not saved");
    }
    const QString lower = error.toLower();
    if (lower.contains(QLatin1String("integrity")) || lower.contains(QLatin1String("checksum"))) {
        return who(peer, kOtherDevice) +
               QStringLiteral(" received a damaged copy and discarded it. Send it again.");
    }
    return fileRefusedMessage(QStringLiteral("failed"), peer);
}

QString deliveredToDownloads(const std::optional<QString>& peer) {
    return QStringLiteral("Delivered to ") + who(peer, kOtherDeviceInside) + QStringLiteral("'s Downloads");
}

QString busyWaitText(const std::optional<QString>& peer, const QString& name) {
    return who(peer, kOtherDevice) + QStringLiteral(" is busy with another transfer. ") + name +
           QStringLiteral(" is offered again when it is free.");
}

QString stayedBusyText(const std::optional<QString>& peer, int count) {
    return who(peer, kOtherDevice) + QStringLiteral(" stayed busy. ") + notSentText(count);
}

int busyRetryDelay(int attempts, double jitter) {
    const double base = std::clamp(3000.0 * std::pow(1.5, attempts), 3000.0, 15000.0);
    return static_cast<int>(std::lround(base * jitter));
}

QString fileReadMessage(int errorNumber, const QString& name) {
    if (errorNumber == ENOENT) {
        return name + QStringLiteral(" no longer exists. Choose the file again.");
    }
    if (errorNumber == EACCES || errorNumber == EPERM) {
        return QStringLiteral("Corvane can't read ") + name + QStringLiteral(": permission denied.");
    }
    return QStringLiteral("Corvane can't read ") + name + QStringLiteral(".");
}

QString fileSaveMessage(int errorNumber, const QString& name, const QString& target, const QString& hint) {
    const QStringList parts = target.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString folder = parts.size() >= 2 ? parts.at(parts.size() - 2) : QString();
    const QString where =
        folder.isEmpty() ? QStringLiteral("there") : QStringLiteral("in “") + folder + QStringLiteral("”");
    QString reason;
    switch (errorNumber) {
        case EPERM:
        case EACCES:
            reason = QStringLiteral("permission denied");
            break;
        case ENOSPC:
            reason = QStringLiteral("the disk is full");
            break;
        case EROFS:
            reason = QStringLiteral("the disk is read-only");
            break;
        case ENOENT:
            reason = QStringLiteral("that folder no longer exists");
            break;
        default:
            reason = QStringLiteral("the file could not be written");
    }
    return QStringLiteral("Could not save ") + name + QStringLiteral(" ") + where + QStringLiteral(": ") +
           reason + QStringLiteral(". ") + hint;
}

QString keptFileMessage(const QString& name) {
    return name + QStringLiteral(" is verified but not saved yet. It is kept until the session ends.");
}

QString fileDiscardedMessage(const QString& name) {
    return name + QStringLiteral(" was received but not saved; it was discarded when the session ended.");
}

QString savedToDownloadsText(const QString& name, const QString& label) {
    return QStringLiteral("Saved ") + name + QStringLiteral(" to ") + label +
           QStringLiteral("; SHA-256 verified");
}

}  // namespace corvane::files

#include "update/install/folder_swap.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "update/install/bundle_list.h"
#include "update/install/install_paths.h"
#include "update/update_error.h"

namespace corvane::update {

namespace fs = std::filesystem;

namespace {

constexpr const char* kByHandText =
    "Update this copy by hand: its folder holds files that are not Corvane's, so Corvane does not replace "
    "it. "
    "Download the new version from the download page.";
constexpr const char* kNotUnpackedText = "The update was not installed: the archive could not be unpacked.";
constexpr const char* kNotCorvaneText = "The update was not installed: the archive does not hold Corvane.";

[[noreturn]] void failSwap(const QString& text) {
    throw UpdateError(UpdateFailure::install, text);
}

[[noreturn]] void failSwapWithSystemError(int error) {
    failSwap(QStringLiteral("The update was not installed: %1.")
                 .arg(QString::fromLocal8Bit(std::strerror(error))));
}

// Deletes the temporary folder however the swap ends.
struct TemporaryFolder {
    QString path;
    ~TemporaryFolder() {
        std::error_code ignored;
        fs::remove_all(fs::path(path.toStdString()), ignored);
    }
};

// The one entry of the unpacked archive, when it is a folder copy of the app.
QString unpackedCopy(const QString& temporary, const QString& programName) {
    std::error_code error;
    QStringList entries;
    for (fs::directory_iterator it(fs::path(temporary.toStdString()), error), end; !error && it != end;
         it.increment(error)) {
        entries << QString::fromStdString(it->path().string());
    }
    if (error || entries.size() != 1) {
        failSwap(QString::fromLatin1(kNotCorvaneText));
    }
    const QString copy = entries.first();
    const fs::file_status program =
        fs::symlink_status(fs::path((copy + "/" + programName).toStdString()), error);
    if (error || !fs::is_regular_file(program) || !ownBundleFolder(copy)) {
        failSwap(QString::fromLatin1(kNotCorvaneText));
    }
    return copy;
}

}  // namespace

bool moveWithoutReplacing(const QString& from, const QString& to) {
    return ::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                       QFile::encodeName(to).constData(), RENAME_NOREPLACE) == 0;
}

QString moveAside(const QString& folder, const QString& suffix, const FolderMove& move) {
    const QString parent = pathParent(folder);
    for (;;) {
        const QString aside = QStringLiteral("%1/.corvane-old-%2-%3%4")
                                  .arg(parent == QLatin1String("/") ? QString() : parent)
                                  .arg(QDateTime::currentMSecsSinceEpoch())
                                  .arg(QRandomGenerator::global()->bounded(1u << 30))
                                  .arg(suffix);
        if (move(folder, aside)) {
            return aside;
        }
        if (errno != EEXIST && errno != ENOTEMPTY) {
            failSwapWithSystemError(errno);
        }
    }
}

void replaceFolder(const QString& folder, const QString& replacement,
                   const std::function<void(const QString&)>& rememberLeftover, const FolderMove& move) {
    const QString aside = moveAside(folder, QString(), move);
    if (!move(replacement, folder)) {
        const int error = errno;
        move(aside, folder);
        failSwapWithSystemError(error);
    }
    rememberLeftover(aside);
}

QCoro::Task<> swapFolder(QString folder, QString programName, const CheckedPackage& package,
                         SystemUpdateProcesses& processes,
                         std::function<void(const QString&)> rememberLeftover) {
    if (!ownBundleFolder(folder)) {
        failSwap(QString::fromLatin1(kByHandText));
    }
    QByteArray pattern = QFile::encodeName(pathParent(folder) + QStringLiteral("/.corvane-update-XXXXXX"));
    if (::mkdtemp(pattern.data()) == nullptr) {
        failSwapWithSystemError(errno);
    }
    const TemporaryFolder temporary{QFile::decodeName(pattern)};
    int exitCode = 0;
    const UpdateCommand unpack = tarExtractCommand(package.descriptor(), temporary.path);
    try {
        exitCode = co_await processes.run(unpack);
    } catch (const ProcessStartError& error) {
        failSwap(QStringLiteral("The update was not installed: %1 could not run (%2).")
                     .arg(unpack.program, QString::fromStdString(error.what())));
    }
    if (exitCode != 0) {
        failSwap(QString::fromLatin1(kNotUnpackedText));
    }
    const QString copy = unpackedCopy(temporary.path, programName);
    if (!ownBundleFolder(folder)) {
        failSwap(QString::fromLatin1(kByHandText));
    }
    replaceFolder(folder, copy, rememberLeftover);
}

}  // namespace corvane::update

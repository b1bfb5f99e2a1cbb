#include "files/disk_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <cerrno>

#include "core/errors.h"
#include "files/file_error.h"
#include "files/file_names.h"

namespace corvane::files {

namespace {

enum class Created { Written, Taken };

// Writes all of bytes to fd; false with errno set on failure.
bool writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(std::min<qsizetype>(left, 1 << 20)));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Received files are the person's like any they save; kept chat is for their eyes only.
constexpr mode_t kUsualFileMode = 0644;
constexpr mode_t kPrivateFileMode = 0600;
constexpr mode_t kPrivateFolderMode = 0700;

// Creates path exclusively and writes bytes into it. Taken when something is already there.
Created createExclusive(const QString& path, const QByteArray& bytes, mode_t mode = kUsualFileMode) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        const int error = errno;
        if (error == EEXIST || taken(path)) {
            return Created::Taken;
        }
        throw FileSystemError(QStringLiteral("Could not create the file"), path, error);
    }
    const bool written = writeAll(fd, bytes);
    const int writeError = errno;
    const bool closedWell = ::close(fd) == 0;
    if (!written || !closedWell) {
        ::unlink(native.constData());
        throw FileSystemError(QStringLiteral("Could not write the file"), path, written ? errno : writeError);
    }
    return Created::Written;
}

// Makes folder and any missing folders above it, each only for the user; existing ones are left as
// they are.
bool makePrivatePath(const QString& folder) {
    const QString clean = QDir::cleanPath(folder);
    if (QFileInfo(clean).isDir()) {
        return true;
    }
    const QString parent = QFileInfo(clean).path();
    if (parent != clean && !makePrivatePath(parent)) {
        return false;
    }
    return ::mkdir(QFile::encodeName(clean).constData(), kPrivateFolderMode) == 0 || errno == EEXIST;
}

QString joined(const QString& folder, const QString& name) {
    // name is a single safe name: no separator, not "." or "..".
    if (name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.isEmpty()) {
        throw FileSystemError(QStringLiteral("Not a file name"), folder, EINVAL);
    }
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

}  // namespace

bool taken(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

QString writeNewFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    const QString safe = windowsFileName(name);
    const NameParts parts = splitName(safe);
    for (int i = 0; i <= 999; ++i) {
        const QString candidate = joined(folder, i == 0 ? safe : numberedName(parts, i));
        if (taken(candidate)) {
            continue;
        }
        if (createExclusive(candidate, bytes) == Created::Written) {
            return candidate;
        }
    }
    throw FileSystemError(QStringLiteral("No free file name"), joined(folder, safe), EEXIST);
}

QString writeUnique(const QString& folder, const QString& name, const QByteArray& bytes) {
    if (!makePrivatePath(folder)) {
        throw FileSystemError(QStringLiteral("Could not create the folder"), folder, errno);
    }
    const QString safe = windowsFileName(name);
    const NameParts parts = splitName(safe);
    for (int i = 1; i <= 999; ++i) {
        const QString candidate = joined(folder, i == 1 ? safe : numberedName(parts, i));
        if (createExclusive(candidate, bytes, kPrivateFileMode) == Created::Written) {
            return candidate;
        }
    }
    throw FileSystemError(QStringLiteral("Too many files with that name"), joined(folder, safe), EEXIST);
}

QString saveChosen(const QString& path, const QByteArray& bytes, bool replaceAgreed) {
    if (replaceAgreed && taken(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
            !file.flush()) {
            const int error = errno;
            throw FileSystemError(QStringLiteral("Could not write the file"), path, error);
        }
        return path;
    }
    const QFileInfo info(path);
    const QString folder = info.path();
    const QString base = info.fileName();
    if (createExclusive(joined(folder, base), bytes) == Created::Written) {
        return path;
    }
    const NameParts parts = splitName(base);
    for (int i = 1; i <= 999; ++i) {
        const QString candidate = joined(folder, numberedName(parts, i));
        if (!taken(candidate) && createExclusive(candidate, bytes) == Created::Written) {
            return candidate;
        }
    }
    throw StateError(QStringLiteral("No free file name next to ") + base);
}

std::optional<qint64> freeBytesOf(const QString& folder) {
    const QStorageInfo storage(folder);
    if (!storage.isValid() || !storage.isReady()) {
        return std::nullopt;
    }
    return storage.bytesAvailable();
}

std::optional<QString> downloadsFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        return std::nullopt;
    }
    return folder;
}

bool markDownloaded(const QString& path, const QString& originUrl) {
    if (originUrl.isEmpty()) {
        return false;
    }
    const QByteArray name = QFile::encodeName(path);
    const QByteArray value = originUrl.toUtf8();
    // Set on the file itself, never through a link put in its place.
    return ::lsetxattr(name.constData(), "user.xdg.origin.url", value.constData(),
                       static_cast<size_t>(value.size()), 0) == 0;
}

}  // namespace corvane::files

#include "util/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>

namespace corvane::service {

namespace {

// An open descriptor of path made 0600, created when missing; -1 on failure.
int openPrivate(const QString& path, int flags) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), flags | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return -1;
    }
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool makePrivateFolder(const QString& path) {
    if (!QDir().mkpath(path)) {
        return false;
    }
    return ::chmod(QFile::encodeName(path).constData(), S_IRWXU) == 0;
}

bool restrictFile(const QString& path) {
    const int result = ::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR);
    return result == 0 || errno == ENOENT;
}

bool createPrivateFile(const QString& path) {
    const int fd = openPrivate(path, O_RDWR);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

bool appendPrivate(const QString& path, const QByteArray& bytes) {
    const int fd = openPrivate(path, O_WRONLY | O_APPEND);
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    ::close(fd);
    return written;
}

}  // namespace corvane::service

#include "files/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

#include "core/errors.h"
#include "files/file_error.h"
#include "files/incoming_file.h"
#include "files/sha256.h"
#include "files/worker.h"

namespace corvane::files {

ReadFile readAndHashNow(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw FileSystemError(QStringLiteral("Could not open the file"), path, errno);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        throw FileSystemError(QStringLiteral("Could not read the file"), path, errno);
    }
    if (info.st_size > kMaxFileSize) {
        throw StateError(QStringLiteral("Maximum file size is 100 MiB"));
    }
    auto bytes = std::make_shared<QByteArray>();
    bytes->reserve(static_cast<qsizetype>(info.st_size));
    Sha256 digest;
    char block[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileSystemError(QStringLiteral("Could not read the file"), path, errno);
        }
        if (got == 0) {
            break;
        }
        if (bytes->size() + got > kMaxFileSize) {
            throw StateError(QStringLiteral("Maximum file size is 100 MiB"));  // it grew meanwhile
        }
        bytes->append(block, got);
        digest.add(block, got);
    }
    return ReadFile{std::move(bytes), digest.hex()};
}

QCoro::Task<ReadFile> readAndHash(QString path) {
    std::function<ReadFile()> work = [path] { return readAndHashNow(path); };
    auto reading = onWorker(std::move(work));
    co_return co_await std::move(reading);
}

}  // namespace corvane::files

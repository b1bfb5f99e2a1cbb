#include "files/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <cerrno>
#include <exception>
#include <variant>

#include <QCoroFuture>

#include "core/errors.h"
#include "files/file_error.h"
#include "files/incoming_file.h"
#include "files/sha256.h"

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
    using Outcome = std::variant<ReadFile, std::exception_ptr>;
    QFuture<Outcome> work = QtConcurrent::run([path]() -> Outcome {
        try {
            return readAndHashNow(path);
        } catch (...) {
            return std::current_exception();
        }
    });
    Outcome outcome = co_await work;
    if (auto* failure = std::get_if<std::exception_ptr>(&outcome)) {
        std::rethrow_exception(*failure);
    }
    co_return std::get<ReadFile>(std::move(outcome));
}

}  // namespace corvane::files

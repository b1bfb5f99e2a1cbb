#include "update/install/checked_package.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <memory>
#include <utility>

#include "update/update_error.h"

namespace corvane::update {

QString sha256OfDescriptor(int descriptor) {
    if (::lseek(descriptor, 0, SEEK_SET) != 0) {
        return {};
    }
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        return {};
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer.data(), static_cast<size_t>(buffer.size()));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {};
        }
        if (got == 0) {
            break;
        }
        EVP_DigestUpdate(context.get(), buffer.constData(), static_cast<size_t>(got));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1 || ::lseek(descriptor, 0, SEEK_SET) != 0) {
        return {};
    }
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), length).toHex());
}

CheckedPackage CheckedPackage::open(const QString& path, const QString& sha256) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) {
        throw UpdateError(UpdateFailure::hash, QString::fromLatin1(kHashMismatchText));
    }
    CheckedPackage package(path, sha256, descriptor);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || sha256.isEmpty() ||
        sha256OfDescriptor(descriptor) != sha256) {
        throw UpdateError(UpdateFailure::hash, QString::fromLatin1(kHashMismatchText));
    }
    return package;
}

CheckedPackage::CheckedPackage(QString path, QString sha256, int descriptor)
    : path_(std::move(path)), sha256_(std::move(sha256)), descriptor_(descriptor) {}

CheckedPackage::CheckedPackage(CheckedPackage&& other) noexcept
    : path_(std::move(other.path_)),
      sha256_(std::move(other.sha256_)),
      descriptor_(std::exchange(other.descriptor_, -1)) {}

CheckedPackage::~CheckedPackage() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

}  // namespace corvane::update

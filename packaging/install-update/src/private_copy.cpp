#include "private_copy.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "refusal.h"

namespace corvane::install_update {

namespace {

constexpr std::size_t kChunkBytes = 1 << 20;

[[noreturn]] void unreadable(const std::string& source, const std::string& why) {
    throw Refused(Refusal::packageNotSigned, "cannot read " + source + ": " + why);
}

[[noreturn]] void cannotWrite(const std::string& what, int error) {
    throw Refused(Refusal::cannotPrepare, "cannot write " + what + ": " + std::strerror(error));
}

struct Descriptor {
    int fd;
    ~Descriptor() { ::close(fd); }
};

std::string hex(const unsigned char* bytes, unsigned size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned i = 0; i < size; ++i) {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0xf]);
    }
    return text;
}

void writeAll(int fd, const char* data, std::size_t size, const std::string& path) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            cannotWrite(path, written < 0 ? errno : ENOSPC);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// The regular file at source, opened for reading. What stands there is only looked at first
// (O_PATH opens nothing: no device's driver, no pipe's other end); only a regular file is then
// opened, through that same descriptor, so nothing put in its place meanwhile is read.
int openRegularFile(const std::string& source) {
    const int place = ::open(source.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (place < 0) {
        unreadable(source, std::strerror(errno));
    }
    const Descriptor held{place};
    struct stat status {};
    if (::fstat(place, &status) != 0 || !S_ISREG(status.st_mode)) {
        unreadable(source, "not a regular file");
    }
    const std::string self = "/proc/self/fd/" + std::to_string(place);
    const int input = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0) {
        unreadable(source, std::strerror(errno));
    }
    return input;
}

}  // namespace

PrivateFolder::PrivateFolder(const std::string& parent) {
    std::string pattern = parent + "/corvane-update.XXXXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw Refused(Refusal::cannotPrepare,
                      "cannot make a private folder in " + parent + ": " + std::strerror(errno));
    }
    path_ = pattern;
    struct stat status {};
    if (::lstat(path_.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & 07777) != 0700) {
        throw Refused(Refusal::cannotPrepare, path_ + " is not a folder only this program can enter");
    }
}

PrivateFolder::~PrivateFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

PackageCopy copyPackage(const std::string& source, const PrivateFolder& folder, const std::string& sha256) {
    const int input = openRegularFile(source);
    const Descriptor in{input};
    PackageCopy copy{folder.path() + "/corvane.deb"};
    const int output = ::open(copy.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (output < 0) {
        cannotWrite(copy.path, errno);
    }
    const Descriptor out{output};
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!digest || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1) {
        throw Refused(Refusal::cannotPrepare, "cannot take a SHA-256");
    }
    std::vector<char> buffer(kChunkBytes);
    std::int64_t total = 0;
    for (;;) {
        const ssize_t got = ::read(input, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            unreadable(source, std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        total += got;
        if (total > kMaxPackageBytes) {
            unreadable(source, "larger than any Corvane package");
        }
        EVP_DigestUpdate(digest.get(), buffer.data(), static_cast<std::size_t>(got));
        writeAll(output, buffer.data(), static_cast<std::size_t>(got), copy.path);
    }
    if (::fsync(output) != 0) {
        cannotWrite(copy.path, errno);
    }
    unsigned char sum[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    EVP_DigestFinal_ex(digest.get(), sum, &size);
    // The hash of another file is not told: root could read it, the caller perhaps not.
    if (hex(sum, size) != sha256) {
        throw Refused(Refusal::packageNotSigned, source + " is not the signed package");
    }
    return copy;
}

}  // namespace corvane::install_update

#pragma once
// The package is read once from the caller's file into a folder only root can enter; that copy is
// what is hashed, read and installed, so a file changed or replaced after the checks is never
// installed.
#include <cstdint>
#include <string>

namespace corvane::install_update {

// A fresh folder, mode 0700 and owned by this program's user, made in parent (a folder where
// nobody else can take its name away, such as /var/tmp); removed with its contents when it goes.
class PrivateFolder {
public:
    explicit PrivateFolder(const std::string& parent);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct PackageCopy {
    std::string path;
};

// No Corvane package comes near this size; a larger file is not read to its end.
inline constexpr std::int64_t kMaxPackageBytes = std::int64_t{1} << 30;

// Copies source, which must be a regular file that is not a symbolic link, of at most
// kMaxPackageBytes, into the folder, hashing the bytes as they pass; nothing else is opened for
// reading. Throws Refused (packageNotSigned) when it cannot be read as such or its SHA-256 is not
// sha256 (lower-case hex), (cannotPrepare) when the copy cannot be written.
PackageCopy copyPackage(const std::string& source, const PrivateFolder& folder, const std::string& sha256);

}  // namespace corvane::install_update

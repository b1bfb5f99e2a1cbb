#pragma once
// A downloaded package checked once more right before it is installed. The file is opened once and
// its hash computed from that open file; whatever installs it reads the same open file, so a file
// changed or replaced at its path after the check is never what gets installed.
#include <QString>

namespace corvane::update {

inline constexpr const char* kHashMismatchText =
    "The downloaded file does not match the signed release. Nothing was installed.";

class CheckedPackage {
public:
    // Throws UpdateError (hash) with kHashMismatchText when the file is missing, not a regular
    // file, unreadable or of another SHA-256 (lower-case hex) than expected.
    static CheckedPackage open(const QString& path, const QString& sha256);

    CheckedPackage(CheckedPackage&& other) noexcept;
    CheckedPackage& operator=(CheckedPackage&&) = delete;
    CheckedPackage(const CheckedPackage&) = delete;
    ~CheckedPackage();

    const QString& path() const { return path_; }
    const QString& sha256() const { return sha256_; }
    // The open file, read from its start by whoever installs it.
    int descriptor() const { return descriptor_; }

private:
    CheckedPackage(QString path, QString sha256, int descriptor);
    QString path_;
    QString sha256_;
    int descriptor_;
};

// The lower-case hex SHA-256 of an open file from its start; empty when it cannot be read.
QString sha256OfDescriptor(int descriptor);

}  // namespace corvane::update

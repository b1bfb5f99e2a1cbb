#pragma once
// A failure of the file system, with the system's error number so the texts can say why.
#include <QString>
#include <stdexcept>

namespace corvane::files {

class FileSystemError : public std::runtime_error {
public:
    FileSystemError(const QString& message, const QString& path, int errorNumber)
        : std::runtime_error(message.toStdString()), path(path), errorNumber(errorNumber) {}
    QString path;
    int errorNumber;  // errno, or 0 when the system gave none
};

}  // namespace corvane::files

#pragma once
// Reading a picked file whole and hashing it, on a worker thread: up to 100 MiB never stalls the
// event loop.
#include <QByteArray>
#include <QString>
#include <memory>

#include <QCoroTask>

namespace corvane::files {

struct ReadFile {
    std::shared_ptr<const QByteArray> bytes;
    QString sha256;
};

// Throws StateError "Maximum file size is 100 MiB" for a larger file and FileSystemError when the
// file cannot be read.
QCoro::Task<ReadFile> readAndHash(QString path);

// The same, on the calling thread (the worker's body).
ReadFile readAndHashNow(const QString& path);

}  // namespace corvane::files

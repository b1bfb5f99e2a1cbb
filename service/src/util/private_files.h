#pragma once
// Files only the user running the service can read: the data folder (0700), the database with its
// WAL and shared-memory files, and the outbox of codes (0600).
#include <QByteArray>
#include <QString>

namespace corvane::service {

// Creates the folder (and missing parents) and makes it 0700; false when that failed.
bool makePrivateFolder(const QString& path);
// Makes an existing file 0600; a missing file is left alone. False when the mode could not be set.
bool restrictFile(const QString& path);
// Creates the file 0600 when missing and makes it 0600 when not; false when that failed.
bool createPrivateFile(const QString& path);
// Appends bytes to a file made private first; false when that failed.
bool appendPrivate(const QString& path, const QByteArray& bytes);

}  // namespace corvane::service

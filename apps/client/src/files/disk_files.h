#pragma once
// Writing received files and capture files without ever replacing one by accident: every new file
// is created exclusively (O_EXCL, which also refuses to follow a link), numbered names are tried
// in turn, and a name is first made safe so nothing can land outside the chosen folder.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace corvane::files {

// Something is at path: a file, a folder or a link, also one that points nowhere.
bool taken(const QString& path);

// Writes bytes into folder under windowsFileName(name), or name (1), (2) ... up to (999); gives
// the path. Throws FileSystemError ("No free file name" after 999). A partly written file is
// removed again.
QString writeNewFile(const QString& folder, const QString& name, const QByteArray& bytes);

// The capture files' variant: creates the folder, tries name, name (2) ... (999). What it writes
// is the user's alone: the file is readable by the user only, and so is every folder it makes.
QString writeUnique(const QString& folder, const QString& name, const QByteArray& bytes);

// Saves bytes at a path the person chose. An existing file there is replaced only when replace
// says so; otherwise the first free numbered name beside it is created exclusively, so no file
// is truncated that nobody agreed to replace. Gives the path written. Throws FileSystemError, or
// StateError "No free file name next to <name>".
QString saveChosen(const QString& path, const QByteArray& bytes, bool replaceAgreed);

// The bytes the calling user may still write on the volume of folder; none when unknown.
std::optional<qint64> freeBytesOf(const QString& folder);
// The user's Downloads folder when it exists.
std::optional<QString> downloadsFolder();

// Marks a saved file as coming from another computer the way Linux desktops read it: the extended
// attribute user.xdg.origin.url names where it came from (the web address of the service the
// session ran through). False when the file system keeps no user attributes, the address is empty,
// or writing fails; never throws.
bool markDownloaded(const QString& path, const QString& originUrl);

}  // namespace corvane::files

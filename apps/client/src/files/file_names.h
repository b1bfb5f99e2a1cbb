#pragma once
// Names of transferred files: the name a peer may offer, the names that look like programs, and
// the name a received file gets on disk. A name on disk follows this system's rules (no "/", no
// NUL, at most 255 bytes) and also refuses what the other desk's system refuses (the reserved
// device names and the signs < > : " \ | ? *), so a file saved here can go on to any desk.
#include <QString>

namespace corvane::files {

// The offered name without folders (after the last "/" or "\"), without control and format
// characters, trimmed, at most 255 code points; "download" when nothing is left.
QString safeFileName(const QString& name);

// The name's extension (after trailing dots and blanks are gone) is one of a program, script,
// installer or shortcut, on either kind of desk.
bool programFile(const QString& name);
QString programWarning(const QString& name);

// The name a received file is written under: every forbidden sign and control character becomes
// "_", trailing dots and blanks go, reserved device names get a leading "_"; never empty, ".",
// ".." or containing "/".
QString windowsFileName(const QString& name);

// A name split at its last dot: ".profile" and "notes" have no extension.
struct NameParts {
    QString stem;
    QString extension;  // with its dot, or empty
};
NameParts splitName(const QString& name);

// stem + " (" + number + ")" + extension, with the stem shortened (at a code point) where the
// whole would pass the 255 bytes a name may have here.
QString numberedName(const NameParts& parts, int number);

}  // namespace corvane::files

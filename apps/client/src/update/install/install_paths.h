#pragma once
// Path helpers of the update code, which meets both path styles: a path with a backslash and no
// slash is a Windows path, any other uses "/".
#include <QString>

namespace corvane::update {

QChar pathSeparator(const QString& path);
// The part after the last separator.
QString pathName(const QString& path);
// Without trailing separators (keeping a lone "/"), the part before the last separator; the
// separator itself when that is the first character, the path itself when it has none.
QString pathParent(const QString& path);

}  // namespace corvane::update

#include "update/install/install_paths.h"

namespace corvane::update {

QChar pathSeparator(const QString& path) {
    return path.contains(QLatin1Char('\\')) && !path.contains(QLatin1Char('/')) ? QLatin1Char('\\')
                                                                                : QLatin1Char('/');
}

QString pathName(const QString& path) {
    return path.mid(path.lastIndexOf(pathSeparator(path)) + 1);
}

QString pathParent(const QString& path) {
    const QChar separator = pathSeparator(path);
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(separator)) {
        trimmed.chop(1);
    }
    const qsizetype last = trimmed.lastIndexOf(separator);
    if (last < 0) {
        return trimmed;
    }
    if (last == 0) {
        return QString(separator);
    }
    return trimmed.left(last);
}

}  // namespace corvane::update

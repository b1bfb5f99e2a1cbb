#include "files/file_names.h"

#include <QChar>
#include <QRegularExpression>
#include <QStringList>
#include <array>

namespace corvane::files {

namespace {

constexpr qsizetype kMaxNameBytes = 255;

bool unsafeNameCharacter(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format || c == 0x2028 || c == 0x2029;
}

bool trailingBlankOrDot(QChar c) {
    return c == QLatin1Char('.') || c == QLatin1Char(' ');
}

QString withoutTrailingDotsAndBlanks(QString name) {
    while (!name.isEmpty() && trailingBlankOrDot(name.back())) {
        name.chop(1);
    }
    return name;
}

// Cuts text to at most maxBytes of UTF-8 without splitting a code point.
QString cutToBytes(const QString& text, qsizetype maxBytes) {
    QString out;
    qsizetype bytes = 0;
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        const qsizetype size = one.toUtf8().size();
        if (bytes + size > maxBytes) {
            break;
        }
        bytes += size;
        out += one;
    }
    return out;
}

// The stem of a name when it is a reserved device name of the other kind of desk.
bool reservedDeviceName(const QString& name) {
    static const QRegularExpression reserved(
        QStringLiteral("^(con|prn|aux|nul|conin\\$|conout\\$|com[0-9\\x{00b9}\\x{00b2}\\x{00b3}]|"
                       "lpt[0-9\\x{00b9}\\x{00b2}\\x{00b3}])(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (reserved.match(name).hasMatch()) {
        return true;
    }
    QString stem = name.section(QLatin1Char('.'), 0, 0);
    while (!stem.isEmpty() && stem.back() == QLatin1Char(' ')) {
        stem.chop(1);
    }
    return reserved.match(stem).hasMatch();
}

}  // namespace

QString safeFileName(const QString& name) {
    QString text = name;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    text = text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
    QString kept;
    for (const char32_t c : text.toUcs4()) {
        if (!unsafeNameCharacter(c)) {
            kept += QString::fromUcs4(&c, 1);
        }
    }
    kept = kept.trimmed();
    const QList<uint> points = kept.toUcs4();
    if (points.size() > 255) {
        kept = QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), 255);
    }
    return kept.isEmpty() ? QStringLiteral("download") : kept;
}

bool programFile(const QString& name) {
    // The other desk's launchables, and this system's (AppImage, run, sh, py, pl, deb, desktop).
    static const std::array<const char*, 35> kExtensions = {
        "exe",  "dll", "msi",     "msix", "appx", "bat", "cmd",      "com", "scr", "pif", "cpl", "ps1",
        "psm1", "vbs", "vbe",     "js",   "jse",  "wsf", "wsh",      "hta", "jar", "lnk", "url", "library-ms",
        "reg",  "sh",  "desktop", "app",  "pkg",  "dmg", "appimage", "run", "py",  "pl",  "deb"};
    const QString trimmed = withoutTrailingDotsAndBlanks(name);
    const qsizetype dot = trimmed.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == trimmed.size() - 1) {
        return false;
    }
    const QString extension = trimmed.mid(dot + 1).toLower();
    for (const char* known : kExtensions) {
        if (extension == QLatin1String(known)) {
            return true;
        }
    }
    return false;
}

QString programWarning(const QString& name) {
    return name + QStringLiteral(" is a program, script or shortcut. Accept it only if you expected it.");
}

QString windowsFileName(const QString& name) {
    static const QString kSigns = QStringLiteral("<>:\"/\\|?*");
    QString text;
    for (const QChar c : name) {
        text += (c.unicode() < 0x20 || kSigns.contains(c)) ? QLatin1Char('_') : c;
    }
    text = withoutTrailingDotsAndBlanks(text);
    if (text.isEmpty()) {
        return QStringLiteral("download");
    }
    if (reservedDeviceName(text)) {
        text.prepend(QLatin1Char('_'));
    }
    if (text.toUtf8().size() > kMaxNameBytes) {
        text = numberedName(splitName(text), 0);
    }
    return text;
}

NameParts splitName(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) {
        return {name, QString()};
    }
    return {name.left(dot), name.mid(dot)};
}

QString numberedName(const NameParts& parts, int number) {
    const QString suffix = (number > 0 ? QStringLiteral(" (%1)").arg(number) : QString());
    QString extension = parts.extension;
    if (extension.toUtf8().size() > 32) {
        extension = cutToBytes(extension, 32);  // a name of one long "extension" keeps room for its stem
    }
    const qsizetype room = kMaxNameBytes - (suffix + extension).toUtf8().size();
    return cutToBytes(parts.stem, room) + suffix + extension;
}

}  // namespace corvane::files

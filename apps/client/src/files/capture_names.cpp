#include "files/capture_names.h"

#include "locale/time_zone.h"

namespace corvane::files {

namespace {

bool directionMark(char16_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The first max UTF-16 units, without leaving half of a surrogate pair at the end.
QString cutUnits(const QString& text, qsizetype max) {
    if (text.size() <= max) {
        return text;
    }
    QString cut = text.left(max);
    if (!cut.isEmpty() && cut.back().isHighSurrogate()) {
        cut.chop(1);
    }
    return cut;
}

QString oneLine(QString text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.replace(blanks, QStringLiteral(" ")).trimmed();
}

}  // namespace

QString captureFileName(const QString& kind, const QString& label, const QDateTime& time) {
    static const QString kSigns = QStringLiteral("<>:\"/\\|?*");
    QString kept;
    for (const QChar c : label) {
        const char16_t u = c.unicode();
        if (u <= 0x1F || u == 0x7F || kSigns.contains(c) || directionMark(u)) {
            continue;
        }
        kept += c;
    }
    kept = cutUnits(oneLine(kept), 60);
    while (!kept.isEmpty() && (kept.back() == QLatin1Char('.') || kept.back() == QLatin1Char(' '))) {
        kept.chop(1);
    }
    const QString extension = kind == QLatin1String("chat")        ? QStringLiteral("txt")
                              : kind == QLatin1String("recording") ? QStringLiteral("webm")
                                                                   : QStringLiteral("png");
    return QStringLiteral("Corvane ") + (kept.isEmpty() ? QString() : kept + QLatin1Char(' ')) +
           fileStamp(time) + QLatin1Char('.') + extension;
}

QString transcriptName(const QString& text) {
    QString cleaned;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool blanked = u <= 0x1F || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029 ||
                             directionMark(u) || u == u'[' || u == u']';
        cleaned += blanked ? QChar(u' ') : c;
    }
    return cutUnits(oneLine(cleaned), 80);
}

QString transcriptLine(const QString& line) {
    QString out;
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        const bool replaced =
            (u <= 0x08) || (u >= 0x0A && u <= 0x1F) || (u >= 0x7F && u <= 0x9F) || directionMark(u);
        out += replaced ? QChar(0xFFFD) : c;
    }
    static const QRegularExpression longBlanks(
        QStringLiteral("[ \\t\\x{00a0}\\x{1680}\\x{2000}-\\x{200a}\\x{202f}\\x{205f}\\x{3000}]{9,}"));
    return out.replace(longBlanks, QStringLiteral(" "));
}

const QRegularExpression& lineBreaks() {
    static const QRegularExpression breaks(
        QStringLiteral("\\r\\n|[\\n\\r\\x{000b}\\x{000c}\\x{0085}\\x{2028}\\x{2029}]"));
    return breaks;
}

}  // namespace corvane::files

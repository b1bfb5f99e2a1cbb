#include "wire/text_rules.h"

#include <algorithm>

namespace corvane::wire {

namespace {

const QString ellipsis = QStringLiteral(u"…");

bool startsSurrogatePair(QStringView text, qsizetype i) {
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
}

// The number of UTF-16 units that hold the first `count` code points.
qsizetype unitsOfCodePoints(QStringView text, qsizetype count) {
    qsizetype i = 0;
    for (qsizetype taken = 0; taken < count && i < text.size(); ++taken) {
        i += startsSurrogatePair(text, i) ? 2 : 1;
    }
    return i;
}

}  // namespace

std::optional<QString> textOf(const nlohmann::ordered_json& value) {
    if (!value.is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(value.get_ref<const std::string&>());
}

qsizetype codePointCount(QStringView text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); i += startsSurrogatePair(text, i) ? 2 : 1) {
        ++count;
    }
    return count;
}

QString cutCodePoints(const QString& text, qsizetype limit) {
    if (codePointCount(text) <= limit) {
        return text;
    }
    return text.left(unitsOfCodePoints(text, limit - 1)) + ellipsis;
}

QString leadingCodePoints(const QString& text, qsizetype limit) {
    return text.left(unitsOfCodePoints(text, limit));
}

QString cutUnits(const QString& text, qsizetype limit) {
    if (text.size() <= limit) {
        return text;
    }
    qsizetype kept = limit - 1;
    if (kept > 0 && startsSurrogatePair(text, kept - 1)) {
        --kept;
    }
    return text.left(kept) + ellipsis;
}

bool isControlOrLineBreak(QChar c) {
    const char16_t u = c.unicode();
    return u <= 0x1F || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
}

bool isUnsafeInName(QChar c) {
    const char16_t u = c.unicode();
    return isControlOrLineBreak(c) || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

QString withoutWhitespace(const QString& text) {
    QString result;
    result.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(result), [](QChar c) { return !c.isSpace(); });
    return result;
}

bool isAsciiDigits(QStringView text, qsizetype count) {
    return text.size() == count &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace corvane::wire

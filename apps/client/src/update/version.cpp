#include "update/version.h"

#include <QRegularExpression>
#include <QStringList>

namespace corvane::update {

namespace {

constexpr int kMaxVersionLength = 32;

// Digits without their leading zeros; "" for zero.
QStringView significant(QStringView digits) {
    qsizetype start = 0;
    while (start < digits.size() && digits[start] == u'0') {
        ++start;
    }
    return digits.mid(start);
}

int sign(int value) {
    return (value > 0) - (value < 0);
}

// Two digit strings of any length as integers.
int compareNumbers(QStringView a, QStringView b) {
    const QStringView left = significant(a);
    const QStringView right = significant(b);
    if (left.size() != right.size()) {
        return left.size() < right.size() ? -1 : 1;
    }
    return sign(left.compare(right));
}

bool allDigits(QStringView text) {
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

int compareIdentifiers(QStringView a, QStringView b) {
    const bool numericA = allDigits(a);
    const bool numericB = allDigits(b);
    if (numericA && numericB) {
        return compareNumbers(a, b);
    }
    if (numericA != numericB) {
        return numericA ? -1 : 1;
    }
    return sign(a.compare(b, Qt::CaseSensitive));
}

}  // namespace

QString runningVersion() {
    return QString::fromLatin1(kRunningVersion);
}

bool validVersion(const QString& value) {
    // anchoredPattern: a plain "$" would also accept a trailing line feed.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+\\.[0-9]+\\.[0-9]+(-[0-9A-Za-z.-]+)?")));
    return value.size() <= kMaxVersionLength && pattern.match(value).hasMatch();
}

bool validVersion(const nlohmann::ordered_json& value) {
    return value.is_string() && validVersion(QString::fromStdString(value.get<std::string>()));
}

int compareVersions(const QString& a, const QString& b) {
    const qsizetype dashA = a.indexOf(u'-');
    const qsizetype dashB = b.indexOf(u'-');
    const QStringView coreA = QStringView(a).left(dashA < 0 ? a.size() : dashA);
    const QStringView coreB = QStringView(b).left(dashB < 0 ? b.size() : dashB);
    const auto numbersA = coreA.split(u'.');
    const auto numbersB = coreB.split(u'.');
    for (qsizetype i = 0; i < numbersA.size() && i < numbersB.size(); ++i) {
        if (const int order = compareNumbers(numbersA[i], numbersB[i]); order != 0) {
            return order;
        }
    }
    if (dashA < 0 || dashB < 0) {
        return dashA < 0 ? (dashB < 0 ? 0 : 1) : -1;
    }
    const auto identifiersA = QStringView(a).mid(dashA + 1).split(u'.');
    const auto identifiersB = QStringView(b).mid(dashB + 1).split(u'.');
    for (qsizetype i = 0; i < identifiersA.size() && i < identifiersB.size(); ++i) {
        if (const int order = compareIdentifiers(identifiersA[i], identifiersB[i]); order != 0) {
            return order;
        }
    }
    if (identifiersA.size() != identifiersB.size()) {
        return identifiersA.size() < identifiersB.size() ? -1 : 1;
    }
    return 0;
}

bool newerVersion(const QString& candidate, const QString& base) {
    return validVersion(candidate) && validVersion(base) && compareVersions(candidate, base) > 0;
}

}  // namespace corvane::update

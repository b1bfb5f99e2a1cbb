#include "locale/language.h"

#include <QRegularExpression>

#include "locale/hindi_table.h"

namespace corvane {

namespace {
QString currentLanguage = QStringLiteral("en");
}

const std::vector<std::pair<QString, QString>>& supportedLanguages() {
    static const std::vector<std::pair<QString, QString>> languages = {
        {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("hi"), QStringLiteral(u"हिन्दी")},
    };
    return languages;
}

bool isSupportedLanguage(const QString& code) {
    for (const auto& [supported, name] : supportedLanguages()) {
        if (supported == code) {
            return true;
        }
    }
    return false;
}

void setAppLanguage(const QString& code) {
    currentLanguage = isSupportedLanguage(code) ? code : QStringLiteral("en");
}

QString appLanguage() {
    return currentLanguage;
}

QString lookup(const QString& language, const QString& text) {
    if (language == QLatin1String("hi")) {
        const QString translated = shell::hindiTable().value(text);
        if (!translated.isEmpty()) {
            return translated;
        }
    }
    return text;
}

QString tr(const QString& text) {
    return lookup(currentLanguage, text);
}

QString tr(const QString& text, const QVariantMap& params) {
    // \w is ASCII here: letters, digits and underscores name a placeholder.
    static const QRegularExpression placeholder(QStringLiteral("\\{(\\w+)\\}"));
    const QString source = lookup(currentLanguage, text);
    QString result;
    qsizetype copied = 0;
    for (auto it = placeholder.globalMatch(source); it.hasNext();) {
        const auto match = it.next();
        const auto value = params.constFind(match.captured(1));
        if (value == params.constEnd()) {
            continue;
        }
        result += QStringView(source).mid(copied, match.capturedStart() - copied);
        result += value->toString();
        copied = match.capturedEnd();
    }
    result += QStringView(source).mid(copied);
    return result;
}

}  // namespace corvane

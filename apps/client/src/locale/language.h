#pragma once
// User texts are written in English; tr() looks each one up in the table of the app language and
// fills "{name}" placeholders. The only table is Hindi ("hi"); a text without an entry, or with an
// empty one, stays English.
#include <QString>
#include <QVariantMap>
#include <utility>
#include <vector>

namespace corvane {

// Supported language codes and the names the language choice shows, in display order.
const std::vector<std::pair<QString, QString>>& supportedLanguages();
bool isSupportedLanguage(const QString& code);

// The code itself when supported, else "en".
void setAppLanguage(const QString& code);
QString appLanguage();

QString lookup(const QString& language, const QString& text);
// The text in the app language, placeholders untouched.
QString tr(const QString& text);
// The text in the app language with every "{word}" that params names replaced by its value's text;
// placeholders without a value stay as written.
QString tr(const QString& text, const QVariantMap& params);

}  // namespace corvane

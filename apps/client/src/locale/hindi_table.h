#pragma once
#include <QHash>
#include <QString>
namespace corvane::shell {
// English source text -> Hindi text. A text without an entry stays English.
const QHash<QString, QString>& hindiTable();
}  // namespace corvane::shell

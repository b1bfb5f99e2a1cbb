#pragma once
// The desktop's file dialogs for file transfer: picking files to send, and where to save a
// received one (the person is asked about replacing by the application, never twice).
#include <QString>
#include <QStringList>
#include <optional>

#include <QCoroTask>

namespace corvane::files {

QCoro::Task<QStringList> pickFilesWithDialog();
QCoro::Task<std::optional<QString>> saveLocationWithDialog(QString suggestedName);

}  // namespace corvane::files

#include "files/file_dialogs.h"

#include <QDir>
#include <QFileDialog>

#include "files/disk_files.h"

namespace corvane::files {

QCoro::Task<QStringList> pickFilesWithDialog() {
    co_return QFileDialog::getOpenFileNames(nullptr, QStringLiteral("Send files"));
}

QCoro::Task<std::optional<QString>> saveLocationWithDialog(QString suggestedName) {
    const QString folder = downloadsFolder().value_or(QDir::homePath());
    const QString chosen = QFileDialog::getSaveFileName(nullptr, QStringLiteral("Save file"),
                                                        QDir(folder).filePath(suggestedName), QString(),
                                                        nullptr, QFileDialog::DontConfirmOverwrite);
    co_return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
}

}  // namespace corvane::files

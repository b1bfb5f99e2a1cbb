#pragma once
// Opens a dialog window-modally, tall enough for its wrapped lines, and waits, without a nested
// event loop, until it is finished or destroyed.
#include <QCoroTask>
#include <QDialog>
#include <QPointer>

namespace corvane::ui {

class DialogWait : public QObject {
    Q_OBJECT
signals:
    void done();
};

QCoro::Task<> openAndWait(QDialog* dialog);
// The same for a dialog that may already be gone: then nothing waits.
QCoro::Task<> waitForDialog(QPointer<QDialog> dialog);

}  // namespace corvane::ui

#pragma once
// Opens a dialog window-modally and waits, without a nested event loop, until it is finished or
// destroyed. Its card (ui/elements/dialog_card.h) gives it the size its content needs.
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

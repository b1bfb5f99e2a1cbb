#include "ui/host/dialog_wait.h"

#include <QCoroSignal>
#include <QPointer>

namespace corvane::ui {

QCoro::Task<> openAndWait(QDialog* dialog) {
    DialogWait wait;
    QObject::connect(dialog, &QDialog::finished, &wait, &DialogWait::done);
    QObject::connect(dialog, &QObject::destroyed, &wait, &DialogWait::done);
    dialog->open();
    co_await qCoro(&wait, &DialogWait::done);
}

QCoro::Task<> waitForDialog(QPointer<QDialog> dialog) {
    if (dialog) {
        co_await openAndWait(dialog);
    }
}

}  // namespace corvane::ui

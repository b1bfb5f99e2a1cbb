#include "ui/host/dialog_wait.h"

#include <QCoroSignal>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <algorithm>

namespace corvane::ui {

namespace {

// A window first shows at most two thirds of its screen high, which leaves wrapped lines short of
// room on a small screen; the dialog takes the height its lines need at its width, up to the
// screen's.
void fitHeight(QDialog& dialog) {
    QLayout* layout = dialog.layout();
    if (layout == nullptr || !layout->hasHeightForWidth() || dialog.isVisible()) {
        return;
    }
    if (!dialog.testAttribute(Qt::WA_Resized)) {
        dialog.adjustSize();  // what showing would do
    }
    const int needed = layout->totalHeightForWidth(dialog.width());
    const int room = dialog.screen() != nullptr ? dialog.screen()->availableGeometry().height() : needed;
    if (dialog.height() < needed) {
        dialog.resize(dialog.width(), std::min(needed, room));
    }
}

}  // namespace

QCoro::Task<> openAndWait(QDialog* dialog) {
    DialogWait wait;
    QObject::connect(dialog, &QDialog::finished, &wait, &DialogWait::done);
    QObject::connect(dialog, &QObject::destroyed, &wait, &DialogWait::done);
    fitHeight(*dialog);
    dialog->open();
    co_await qCoro(&wait, &DialogWait::done);
}

QCoro::Task<> waitForDialog(QPointer<QDialog> dialog) {
    if (dialog) {
        co_await openAndWait(dialog);
    }
}

}  // namespace corvane::ui

#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace corvane::platform {

namespace {

// None in a process without a GUI application (a service or a test without a display).
QClipboard* desktopClipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
               ? QGuiApplication::clipboard()
               : nullptr;
}

}  // namespace

QString SystemClipboard::text() const {
    const QClipboard* clipboard = desktopClipboard();
    return clipboard != nullptr ? clipboard->text(QClipboard::Clipboard) : QString();
}

void SystemClipboard::setText(const QString& text) {
    if (QClipboard* clipboard = desktopClipboard()) {
        clipboard->setText(text, QClipboard::Clipboard);
    }
}

}  // namespace corvane::platform

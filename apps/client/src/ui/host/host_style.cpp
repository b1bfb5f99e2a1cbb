#include "ui/host/host_style.h"

#include <QResource>
#include <QVariant>
#include <QWidget>

#include "theme/palette.h"

// The ticks live in a static library: their resource is loaded by name before its first use.
static void loadTicks() {
    Q_INIT_RESOURCE(ticks);
}

namespace corvane::ui {

void setHostTextRole(QWidget* widget, HostTextRole role) {
    static const char* const kRoles[] = {"normal", "muted", "warning", "accent"};
    widget->setProperty("role", QString::fromLatin1(kRoles[static_cast<int>(role)]));
}

QString checkImage(const Palette& palette) {
    static const bool loaded = (loadTicks(), true);
    Q_UNUSED(loaded);
    return palette.brightness == Brightness::Light ? QStringLiteral(":/corvane/check-light.png")
                                                   : QStringLiteral(":/corvane/check-dark.png");
}

QString hostSheet(const Palette& p, const QColor& surface, const QString& selector) {
    return QStringLiteral(
               "%1 { background-color: %2; }"
               "QLabel, QCheckBox { color: %3; background: transparent; }"
               "QLabel[role=\"muted\"] { color: %4; }"
               "QLabel[role=\"warning\"] { color: %5; }"
               "QLabel[role=\"accent\"] { color: %6; }"
               "QCheckBox:disabled { color: %4; }"
               "QCheckBox::indicator { width: 14px; height: 14px; border: 1px solid %3; border-radius: 3px; }"
               "QCheckBox::indicator:disabled { border-color: %4; }"
               "QCheckBox::indicator:checked { background-color: %6; border-color: %6; image: url(%12); }"
               "QPushButton, QToolButton { color: %3; background-color: %7; border: 1px solid %8;"
               " border-radius: 6px; padding: 6px 12px; }"
               "QPushButton:disabled, QToolButton:disabled { color: %4; }"
               "QPushButton:focus, QToolButton:focus { border: 2px solid %9; }"
               "QPushButton[primary=\"true\"] { color: %10; background-color: %6; border-color: %6; }"
               "QPushButton[primary=\"true\"]:disabled { color: %4; background-color: %7; border-color: %8; }"
               "QPushButton[danger=\"true\"] { color: #FFFFFF; background-color: #C81E3F; border-color: "
               "#C81E3F; }"
               "QToolButton:checked { background-color: %11; }")
        .arg(selector,
             QStringLiteral("rgba(%1, %2, %3, %4)")
                 .arg(surface.red())
                 .arg(surface.green())
                 .arg(surface.blue())
                 .arg(surface.alpha()),
             p.textColor.name(), p.muted.name(), p.warningColor.name(), p.accent.name(),
             p.surfacePanel.name(), p.surfaceBorder.name(), p.cream.name(), p.onAccent.name(),
             p.surfaceBorder.name(), checkImage(p));
}

}  // namespace corvane::ui

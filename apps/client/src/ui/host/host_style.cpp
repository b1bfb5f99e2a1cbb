#include "ui/host/host_style.h"

#include <QResource>
#include <QVariant>
#include <QWidget>

#include "theme/control_sheet.h"
#include "theme/palette.h"

namespace corvane::ui {

namespace {

// A "primary" button is drawn as the application's filled action and a "danger" one (ending a
// session) as its filled destructive action, under the pointer and pressed too.
QString filledRules(const Palette& p, const QString& property, ControlKind kind) {
    const ControlLook normal = controlLook(p, kind, ControlState::Normal);
    const ControlLook hover = controlLook(p, kind, ControlState::Hover);
    const ControlLook pressed = controlLook(p, kind, ControlState::Pressed);
    return QStringLiteral(
               "QPushButton[%1=\"true\"] { color: %2; background-color: %3; border-color: %3; }"
               "QPushButton[%1=\"true\"]:hover { background-color: %4; border-color: %4; }"
               "QPushButton[%1=\"true\"]:pressed { background-color: %5; border-color: %5; }"
               "QPushButton[%1=\"true\"]:focus { border-color: %6; }")
        .arg(property, normal.text.name(), normal.fill.name(), hover.fill.name(), pressed.fill.name(),
             p.cream.name());
}

}  // namespace

void setHostTextRole(QWidget* widget, HostTextRole role) {
    static const char* const kRoles[] = {"normal", "muted", "warning", "accent"};
    widget->setProperty("role", QString::fromLatin1(kRoles[static_cast<int>(role)]));
}

QString hostSheet(const Palette& p, const QColor& surface, const QString& selector) {
    return QStringLiteral(
               "%1 { background-color: %2; }"
               "QLabel, QCheckBox { color: %3; background: transparent; }"
               "QLabel[role=\"muted\"] { color: %4; }"
               "QLabel[role=\"warning\"] { color: %5; }"
               "QLabel[role=\"accent\"] { color: %6; }"
               "QPushButton, QToolButton { color: %3; background-color: %7; border: 1px solid %8;"
               " border-radius: 6px; padding: 6px 12px; }"
               "QPushButton:disabled, QToolButton:disabled { color: %4; }"
               "QPushButton:focus, QToolButton:focus { border: 2px solid %9; }"
               "QPushButton:hover, QToolButton:hover { background-color: %10; }"
               "QToolButton:checked { background-color: %11; }")
               .arg(selector,
                    QStringLiteral("rgba(%1, %2, %3, %4)")
                        .arg(surface.red())
                        .arg(surface.green())
                        .arg(surface.blue())
                        .arg(surface.alpha()),
                    p.textColor.name(), p.muted.name(), p.warningColor.name(), p.accent.name(),
                    p.surfacePanel.name(), p.surfaceBorder.name(), p.cream.name(),
                    mixColours(p.surfacePanel, p.textColor, 0.08).name(), p.surfaceBorder.name()) +
           filledRules(p, QStringLiteral("primary"), ControlKind::Filled) +
           QStringLiteral(
               "QPushButton[primary=\"true\"]:disabled { color: %1; background-color: %2; border-color: %3; "
               "}")
               .arg(p.muted.name(), p.surfacePanel.name(), p.surfaceBorder.name()) +
           filledRules(p, QStringLiteral("danger"), ControlKind::Danger) + checkBoxRules(p) + chipRules(p);
}

}  // namespace corvane::ui

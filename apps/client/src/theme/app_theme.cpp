#include "theme/app_theme.h"

#include <map>

#include "theme/control_sheet.h"
#include "theme/text_role.h"

namespace corvane {

namespace {

QPalette buildColors(const Palette& p) {
    QPalette q;
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        q.setColor(group, QPalette::Window, p.surfaceBackground);
        q.setColor(group, QPalette::WindowText, p.textColor);
        q.setColor(group, QPalette::Base, p.surfacePanel);
        q.setColor(group, QPalette::AlternateBase, p.surfaceBackground);
        q.setColor(group, QPalette::Text, p.textColor);
        q.setColor(group, QPalette::PlaceholderText, p.muted);
        q.setColor(group, QPalette::Button, p.surfacePanel);
        q.setColor(group, QPalette::ButtonText, p.textColor);
        q.setColor(group, QPalette::Highlight, p.accent);
        q.setColor(group, QPalette::HighlightedText, p.onAccent);
        q.setColor(group, QPalette::Link, p.accent);
        q.setColor(group, QPalette::ToolTipBase, p.surfacePanel);
        q.setColor(group, QPalette::ToolTipText, p.textColor);
        q.setColor(group, QPalette::Mid, p.surfaceBorder);
    }
    // A disabled control's text is muted: plainly not active, and still readable.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        q.setColor(QPalette::Disabled, role, p.muted);
    }
    q.setColor(QPalette::Disabled, QPalette::Window, p.surfaceBackground);
    q.setColor(QPalette::Disabled, QPalette::Base, p.surfacePanel);
    q.setColor(QPalette::Disabled, QPalette::Button, p.surfacePanel);
    return q;
}

// A button without a kind of its own under the pointer or held: the plain kind's fill on a panel.
QString plainFill(const Palette& p, ControlState state) {
    return over(controlLook(p, ControlKind::Plain, state).fill, p.surfacePanel).name();
}

}  // namespace

const QPalette& appColors(const Palette& colours) {
    static std::map<Brightness, QPalette> cache;
    auto it = cache.find(colours.brightness);
    if (it == cache.end()) {
        it = cache.emplace(colours.brightness, buildColors(colours)).first;
    }
    return it->second;
}

QString appStyleSheet(const Palette& p) {
    return QStringLiteral(
               "QPushButton, QToolButton { border: 1px solid %1; border-radius: 8px; padding: 6px 14px; }"
               "QPushButton:hover, QToolButton:hover { background: %8; }"
               "QPushButton:pressed, QToolButton:pressed { background: %10; }"
               "QPushButton:disabled, QToolButton:disabled { color: %9; }"
               "QPushButton[filled=\"true\"] { background: %2; color: %3; border: none; padding: 20px 24px; }"
               "QPushButton:focus, QToolButton:focus { border: 2px solid %4; padding: 5px 13px; }"
               "QLineEdit:focus { border: 2px solid %4; padding: 5px; }"
               "QComboBox:focus { border: 2px solid %4; padding: 3px 9px; }"
               "QLineEdit { background: %5; color: %7; border: 1px solid %1; border-radius: 10px; padding: "
               "6px; }"
               "QCheckBox, QRadioButton { color: %7; }"
               // A drop-down and its open list stand on the panel colour, not the style's light
               // button face.
               "QComboBox { background: %6; color: %7; border: 1px solid %1; border-radius: 8px; padding: "
               "4px 10px; }"
               // The arrow stands in the field itself, with no edge of its own beside it.
               "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right;"
               " width: 20px; border: none; background: transparent; }"
               "QComboBox::down-arrow { image: url(%11); width: 12px; height: 8px; }"
               "QComboBox QAbstractItemView { background: %6; color: %7; selection-background-color: %2; "
               "selection-color: %3; border: 1px solid %1; }"
               "QFrame[card=\"true\"] { background: %6; border: 1px solid %1; border-radius: 16px; }")
               .arg(p.surfaceBorder.name(), p.accent.name(), p.onAccent.name(), p.cream.name(),
                    p.surfaceBackground.name(), p.surfacePanel.name(), p.textColor.name(),
                    plainFill(p, ControlState::Hover), p.muted.name(), plainFill(p, ControlState::Pressed),
                    dropDownArrowImage(p)) +
           checkBoxRules(p) + scrollBarRules(p) + chipRules(p) + ui::elementStyleSheet(p);
}

}  // namespace corvane

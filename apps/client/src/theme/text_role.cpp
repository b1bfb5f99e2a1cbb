#include "theme/text_role.h"

#include <QStyle>
#include <QWidget>
#include <array>

namespace corvane::ui {

namespace {

constexpr std::array kRoles{TextRole::Text,     TextRole::Muted, TextRole::Accent,
                            TextRole::OnAccent, TextRole::Green, TextRole::Warning,
                            TextRole::Danger,   TextRole::Cream, TextRole::BrandTaupe};

}  // namespace

QColor roleColour(const Palette& p, TextRole role) {
    switch (role) {
        case TextRole::Text:
            return p.textColor;
        case TextRole::Muted:
            return p.muted;
        case TextRole::Accent:
            return p.accent;
        case TextRole::OnAccent:
            return p.onAccent;
        case TextRole::Green:
            return p.green;
        case TextRole::Warning:
            return p.warningColor;
        case TextRole::Danger:
            return p.danger;
        case TextRole::Cream:
            return p.cream;
        case TextRole::BrandTaupe:
            return p.brandTaupe;
    }
    return p.textColor;
}

const char* roleName(TextRole role) {
    switch (role) {
        case TextRole::Text:
            return "text";
        case TextRole::Muted:
            return "muted";
        case TextRole::Accent:
            return "accent";
        case TextRole::OnAccent:
            return "onAccent";
        case TextRole::Green:
            return "green";
        case TextRole::Warning:
            return "warning";
        case TextRole::Danger:
            return "danger";
        case TextRole::Cream:
            return "cream";
        case TextRole::BrandTaupe:
            return "brandTaupe";
    }
    return "text";
}

void setTextRole(QWidget& widget, TextRole role) {
    if (textRoleOf(widget) == role) {
        return;
    }
    widget.setProperty("textRole", QString::fromLatin1(roleName(role)));
    widget.style()->unpolish(&widget);
    widget.style()->polish(&widget);
}

std::optional<TextRole> textRoleOf(const QWidget& widget) {
    const QString name = widget.property("textRole").toString();
    for (const TextRole role : kRoles) {
        if (name == QLatin1String(roleName(role))) {
            return role;
        }
    }
    return std::nullopt;
}

QColor amber(const Palette& p) {
    return p.brightness == Brightness::Dark ? QColor(0xD9C58E) : p.warningColor;
}

QString elementStyleSheet(const Palette& p) {
    QString sheet;
    for (const TextRole role : kRoles) {
        sheet += QStringLiteral("*[textRole=\"%1\"] { color: %2; }")
                     .arg(QLatin1String(roleName(role)), roleColour(p, role).name());
    }
    QColor disabled = p.textColor;
    disabled.setAlphaF(0.38f);
    const QString disabledText = disabled.name(QColor::HexArgb);
    sheet +=
        QStringLiteral(
            "QPushButton[kind=\"filled\"] { background: %1; color: %2; border: none; border-radius: 10px;"
            " padding: 10px 18px; font-weight: 600; }"
            "QPushButton[kind=\"filled\"]:disabled { background: %3; color: %4; }"
            "QPushButton[kind=\"outlined\"] { background: transparent; color: %1; border: 1px solid %3;"
            " border-radius: 10px; padding: 9px 16px; font-weight: 600; }"
            "QPushButton[kind=\"text\"] { background: transparent; color: %1; border: none;"
            " padding: 9px 10px; font-weight: 600; }"
            "QPushButton[kind=\"outlined\"]:disabled, QPushButton[kind=\"text\"]:disabled { color: %4; }"
            "QPushButton[kind]:focus { border: 2px solid %5; }"
            "QFrame[card=\"true\"] { background: %6; border: 1px solid %3; border-radius: 16px; }"
            "QLabel[badge=\"true\"] { background: %7; color: %8; border-radius: 8px; padding: 0px 4px;"
            " font-size: 10px; font-weight: 700; }")
            .arg(p.accent.name(), p.onAccent.name(), p.surfaceBorder.name(), disabledText, p.cream.name(),
                 p.surfacePanel.name(), p.accent.name(), p.onAccent.name());
    sheet +=
        QStringLiteral(
            "QPushButton[segment=\"true\"] { background: transparent; color: %1; border: 1px solid %2;"
            " border-radius: 0px; padding: 8px 16px; }"
            "QPushButton[segment=\"true\"]:checked { background: %3; color: %4; border-color: %3; }"
            "QPushButton[segment=\"true\"]:disabled { color: %5; }"
            "QToolButton[nav=\"true\"] { border: none; border-radius: 16px; padding: 6px 10px; color: %1; }"
            "QToolButton[nav=\"true\"]:checked { background: %6; }"
            "QToolButton[nav=\"true\"]:focus { border: 2px solid %7; }"
            "QFrame#header { background: %8; border-bottom: 1px solid %2; }"
            "QWidget#navigation { background: %8; }")
            .arg(p.textColor.name(), p.surfaceBorder.name(), p.accent.name(), p.onAccent.name(), disabledText,
                 p.sessionTint.name(), p.cream.name(), p.surfaceBackground.name());
    return sheet;
}

}  // namespace corvane::ui

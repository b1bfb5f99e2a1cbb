#include "theme/text_role.h"

#include "theme/control_sheet.h"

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
    sheet += buttonKindRules(p);
    sheet +=
        QStringLiteral("QFrame[card=\"true\"] { background: %1; border: 1px solid %2; border-radius: 16px; }")
            .arg(p.surfacePanel.name(), p.surfaceBorder.name());
    sheet += segmentRules(p);
    sheet +=
        QStringLiteral(
            "QToolButton[nav=\"true\"] { border: 2px solid transparent; border-radius: 16px; padding: "
            "4px 8px;"
            " color: %1; }"
            "QToolButton[nav=\"true\"]:hover { background: %6; }"
            "QToolButton[nav=\"true\"]:checked { background: %3; }"
            "QToolButton[nav=\"true\"]:focus { border-color: %5; }"
            "QFrame#header { background: %4; border-bottom: 1px solid %2; }"
            "QWidget#navigation { background: %4; }")
            .arg(p.textColor.name(), p.surfaceBorder.name(), p.sessionTint.name(), p.surfaceBackground.name(),
                 p.cream.name(), mixColours(p.surfaceBackground, p.sessionTint, 0.5).name());
    return sheet;
}

}  // namespace corvane::ui

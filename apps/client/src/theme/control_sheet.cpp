#include "theme/control_sheet.h"

#include <QResource>

// The controls' images (ticks, drop-down arrows) are compiled into a static library: their resource
// is loaded by name before first use.
static void loadControlImages() {
    Q_INIT_RESOURCE(control_images);
}

namespace corvane {

namespace {

constexpr int kButtonEdgeV = 10;  // border and padding above and below a label
constexpr int kButtonEdgeH = 18;
constexpr int kTextButtonEdgeH = 10;
constexpr int kChipEdgeV = 3;
constexpr int kChipEdgeH = 10;
constexpr int kSegmentEdgeV = 8;
constexpr int kSegmentEdgeH = 16;

QString css(const QColor& c) {
    return c.alpha() == 255 ? c.name()
                            : QStringLiteral("rgba(%1, %2, %3, %4)")
                                  .arg(c.red())
                                  .arg(c.green())
                                  .arg(c.blue())
                                  .arg(c.alpha());
}

// The border and padding of a look, keeping the label where it is whatever the border's width.
QString edge(const ControlLook& look, int edgeV, int edgeH) {
    const QString border =
        look.borderWidth == 0
            ? QStringLiteral("border: none;")
            : QStringLiteral("border: %1px %2 %3;")
                  .arg(look.borderWidth)
                  .arg(look.dashed ? QStringLiteral("dashed") : QStringLiteral("solid"), css(look.border));
    return border +
           QStringLiteral(" padding: %1px %2px;").arg(edgeV - look.borderWidth).arg(edgeH - look.borderWidth);
}

QString paint(const ControlLook& look, int edgeV, int edgeH) {
    return QStringLiteral("background: %1; color: %2; ").arg(css(look.fill), css(look.text)) +
           edge(look, edgeV, edgeH);
}

// The rules of one kind in every state; the focus rule changes only the edge, so a focused
// control under the pointer still shows its hover fill.
QString stateRules(const Palette& p, ControlKind kind, const QString& selector, int edgeV, int edgeH) {
    const auto look = [&](ControlState state) { return controlLook(p, kind, state); };
    return QStringLiteral("%1 { %2 }").arg(selector, paint(look(ControlState::Normal), edgeV, edgeH)) +
           QStringLiteral("%1:hover { %2 }").arg(selector, paint(look(ControlState::Hover), edgeV, edgeH)) +
           QStringLiteral("%1:pressed { %2 }")
               .arg(selector, paint(look(ControlState::Pressed), edgeV, edgeH)) +
           QStringLiteral("%1:disabled { %2 }")
               .arg(selector, paint(look(ControlState::Disabled), edgeV, edgeH)) +
           QStringLiteral("%1:focus { %2 }").arg(selector, edge(look(ControlState::Focus), edgeV, edgeH));
}

QString indicator(const IndicatorLook& look, const Palette& p) {
    return QStringLiteral("background: %1; border: 2px solid %2; image: %3;")
        .arg(css(look.fill), css(look.border),
             look.ticked ? QStringLiteral("url(%1)").arg(tickImage(p)) : QStringLiteral("none"));
}

}  // namespace

const char* kindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::Filled:
            return "filled";
        case ControlKind::Outlined:
            return "outlined";
        case ControlKind::Text:
            return "text";
        case ControlKind::Danger:
            return "danger";
        case ControlKind::DangerOutlined:
            return "danger-outlined";
        case ControlKind::ChipOn:
            return "chip-on";
        case ControlKind::ChipOff:
            return "chip-off";
        case ControlKind::Badge:
            return "badge";
        case ControlKind::Plain:
            return "plain";
        case ControlKind::SegmentOn:
            return "segment-on";
        case ControlKind::SegmentOff:
            return "segment-off";
    }
    return "";
}

QString controlRules(const Palette& p, ControlKind kind, const QString& selector, int edgeV, int edgeH) {
    return stateRules(p, kind, selector, edgeV, edgeH);
}

QString buttonKindRules(const Palette& p) {
    QString sheet;
    for (const ControlKind kind : {ControlKind::Filled, ControlKind::Outlined, ControlKind::Text,
                                   ControlKind::Danger, ControlKind::DangerOutlined}) {
        const QString selector =
            QStringLiteral("QPushButton[kind=\"%1\"]").arg(QLatin1String(kindName(kind)));
        sheet += QStringLiteral("%1 { border-radius: 10px; font-weight: 600; }").arg(selector);
        sheet += stateRules(p, kind, selector, kButtonEdgeV,
                            kind == ControlKind::Text ? kTextButtonEdgeH : kButtonEdgeH);
    }
    const ControlLook badge = controlLook(p, ControlKind::Badge, ControlState::Normal);
    sheet += QStringLiteral(
                 "QLabel[badge=\"true\"] { background: %1; color: %2; border-radius: 8px; padding: 0px 4px;"
                 " font-size: 10px; font-weight: 700; }")
                 .arg(css(badge.fill), css(badge.text));
    return sheet;
}

QString chipRules(const Palette& p) {
    const QString chip = QStringLiteral("QToolButton[chip=\"true\"]");
    return QStringLiteral("%1 { border-radius: 12px; }").arg(chip) +
           stateRules(p, ControlKind::ChipOff, chip + QStringLiteral(":!checked"), kChipEdgeV, kChipEdgeH) +
           stateRules(p, ControlKind::ChipOn, chip + QStringLiteral(":checked"), kChipEdgeV, kChipEdgeH);
}

QString segmentRules(const Palette& p) {
    const QString segment = QStringLiteral("QPushButton[segment=\"true\"]");
    return QStringLiteral("%1 { border-radius: 0px; }").arg(segment) +
           stateRules(p, ControlKind::SegmentOff, segment + QStringLiteral(":!checked"), kSegmentEdgeV,
                      kSegmentEdgeH) +
           stateRules(p, ControlKind::SegmentOn, segment + QStringLiteral(":checked"), kSegmentEdgeV,
                      kSegmentEdgeH);
}

QString checkBoxRules(const Palette& p) {
    const auto look = [&](bool checked, ControlState state) {
        return indicator(indicatorLook(p, checked, state), p);
    };
    return QStringLiteral(
               "QCheckBox { spacing: 8px; border: 2px solid transparent; border-radius: 10px; padding: 2px "
               "6px; }"
               "QCheckBox:focus { border-color: %1; }"
               "QCheckBox::indicator { width: 14px; height: 14px; border-radius: 4px; }")
               .arg(p.cream.name()) +
           QStringLiteral("QCheckBox::indicator:unchecked { %1 }").arg(look(false, ControlState::Normal)) +
           QStringLiteral("QCheckBox::indicator:unchecked:hover { %1 }")
               .arg(look(false, ControlState::Hover)) +
           QStringLiteral("QCheckBox::indicator:unchecked:disabled { %1 }")
               .arg(look(false, ControlState::Disabled)) +
           QStringLiteral("QCheckBox::indicator:checked { %1 }").arg(look(true, ControlState::Normal)) +
           QStringLiteral("QCheckBox::indicator:checked:hover { %1 }").arg(look(true, ControlState::Hover)) +
           QStringLiteral("QCheckBox::indicator:checked:disabled { %1 }")
               .arg(look(true, ControlState::Disabled)) +
           QStringLiteral("QCheckBox:disabled { color: %1; }").arg(p.muted.name());
}

QString scrollBarRules(const Palette& p) {
    // A slim handle without arrows on a clear track; it darkens or lightens under the pointer.
    const QColor handle = mixColours(p.surfaceBackground, p.muted, 0.7);
    return QStringLiteral(
               "QScrollBar:vertical { background: transparent; width: 12px; margin: 2px 2px 2px 0px; border: "
               "none; }"
               "QScrollBar:horizontal { background: transparent; height: 12px; margin: 0px 2px 2px 2px; "
               "border: none; }"
               "QScrollBar::handle { background: %1; border-radius: 4px; }"
               "QScrollBar::handle:vertical { min-height: 32px; margin: 0px 1px; }"
               "QScrollBar::handle:horizontal { min-width: 32px; margin: 1px 0px; }"
               "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %2; }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; "
               "background: none; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"
               "QAbstractScrollArea::corner { background: transparent; }")
        .arg(handle.name(), p.muted.name());
}

QString tickImage(const Palette& p) {
    static const bool loaded = (loadControlImages(), true);
    Q_UNUSED(loaded);
    return p.brightness == Brightness::Light ? QStringLiteral(":/corvane/check-light.png")
                                             : QStringLiteral(":/corvane/check-dark.png");
}

QString dropDownArrowImage(const Palette& p) {
    static const bool loaded = (loadControlImages(), true);
    Q_UNUSED(loaded);
    return p.brightness == Brightness::Light ? QStringLiteral(":/corvane/chevron-light.png")
                                             : QStringLiteral(":/corvane/chevron-dark.png");
}

}  // namespace corvane

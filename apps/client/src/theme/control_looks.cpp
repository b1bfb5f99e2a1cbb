#include "theme/control_looks.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

constexpr double kHoverShift = 0.14;
constexpr double kPressedShift = 0.28;
constexpr double kHoverTint = 0.08;
constexpr double kPressedTint = 0.12;

QColor seeThrough(const QColor& colour, double alpha) {
    QColor result = colour;
    result.setAlphaF(static_cast<float>(alpha));
    return result;
}

// How far the disabled label moves from the muted text towards the page. On the dark palette the
// label is dimmed well below the enabled ones; on the light one the 4.5:1 floor leaves little room,
// so its grey and the grey fill tell it apart.
constexpr double kDisabledFadeDark = 0.2;
constexpr double kDisabledFadeLight = 0.1;

// A filled control: the fill moves towards the text colour under the pointer and more when
// pressed, so its label only gains contrast.
ControlLook filled(const Palette& p, const QColor& fill, const QColor& text, ControlState state) {
    switch (state) {
        case ControlState::Hover:
            return {mixColours(fill, p.textColor, kHoverShift), text, Qt::transparent, 0};
        case ControlState::Pressed:
            return {mixColours(fill, p.textColor, kPressedShift), text, Qt::transparent, 0};
        case ControlState::Disabled:
            return {disabledFill(p), disabledInk(p), Qt::transparent, 0};
        case ControlState::Focus:
            return {fill, text, p.cream, 2};
        case ControlState::Normal:
            break;
    }
    return {fill, text, Qt::transparent, 0};
}

// A control that shows the surface behind it: tinted with its ink under the pointer.
ControlLook clear(const Palette& p, const QColor& ink, const QColor& border, ControlState state) {
    const int width = border.alpha() == 0 ? 0 : 1;
    switch (state) {
        case ControlState::Hover:
            return {seeThrough(ink, kHoverTint), ink, width == 0 ? border : ink, width};
        case ControlState::Pressed:
            return {seeThrough(ink, kPressedTint), ink, width == 0 ? border : ink, width};
        case ControlState::Disabled:
            return {Qt::transparent, disabledInk(p), width == 0 ? border : p.surfaceBorder, width};
        case ControlState::Focus:
            return {Qt::transparent, ink, p.cream, 2};
        case ControlState::Normal:
            break;
    }
    return {Qt::transparent, ink, border, width};
}

// A destructive action keeps a faded red edge while it cannot be used: still marked, not live.
QColor disabledDangerEdge(const Palette& p) {
    return mixColours(p.danger, p.surfaceBackground, 0.4);
}

double channel(int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c) {
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

}  // namespace

ControlLook controlLook(const Palette& p, ControlKind kind, ControlState state) {
    switch (kind) {
        case ControlKind::Filled:
        case ControlKind::Badge:
            return filled(p, p.accent, p.onAccent, state);
        case ControlKind::Danger: {
            // On the dark palette the red is lightened until the dark label reads on it.
            ControlLook look = filled(
                p, p.brightness == Brightness::Dark ? mixColours(p.danger, p.textColor, 0.3) : p.danger,
                p.onAccent, state);
            if (state == ControlState::Disabled) {
                look.border = disabledDangerEdge(p);
                look.borderWidth = 1;
            }
            return look;
        }
        case ControlKind::Outlined:
            return clear(p, p.accent, p.surfaceBorder, state);
        case ControlKind::Text:
            return clear(p, p.accent, Qt::transparent, state);
        case ControlKind::Plain: {
            // Its edge stays quiet under the pointer; the fill says where the pointer is.
            ControlLook look = clear(p, p.textColor, p.surfaceBorder, state);
            if (state == ControlState::Hover || state == ControlState::Pressed) {
                look.fill = seeThrough(
                    p.textColor, state == ControlState::Hover ? kHoverTint + 0.02 : kPressedTint + 0.04);
                look.border = p.surfaceBorder;
            }
            return look;
        }
        case ControlKind::DangerOutlined: {
            ControlLook look = clear(p, p.danger, p.danger, state);
            if (state == ControlState::Disabled) {
                look.border = disabledDangerEdge(p);
            }
            return look;
        }
        case ControlKind::SegmentOn: {
            // Filled edge to edge; disabled it keeps a grey fill, so the choice still shows.
            ControlLook look = filled(p, p.accent, p.onAccent, state);
            if (state != ControlState::Focus) {
                look.border = look.fill;
                look.borderWidth = 1;
            }
            return look;
        }
        case ControlKind::SegmentOff:
            return clear(p, p.textColor, p.surfaceBorder, state);
        case ControlKind::ChipOn: {
            // A granted permission is filled; one that cannot be switched keeps a quiet fill.
            if (state == ControlState::Disabled) {
                return {p.surfaceBorder, p.textColor, p.muted, 1};
            }
            ControlLook look = filled(p, p.accent, p.onAccent, state);
            look.border = state == ControlState::Focus ? p.cream : look.fill;
            look.borderWidth = state == ControlState::Focus ? 2 : 1;
            return look;
        }
        case ControlKind::ChipOff: {
            // A refused permission is hollow, with a dashed edge.
            ControlLook look = clear(p, p.textColor, p.muted, state);
            look.dashed = state != ControlState::Focus;
            if (state == ControlState::Disabled) {
                look.border = p.muted;
            }
            return look;
        }
    }
    return {};
}

IndicatorLook indicatorLook(const Palette& p, bool checked, ControlState state) {
    switch (state) {
        case ControlState::Disabled:
            // Greyed: a muted square, filled when ticked.
            return checked ? IndicatorLook{p.muted, p.muted, true}
                           : IndicatorLook{p.surfaceBorder, p.muted, false};
        case ControlState::Hover:
        case ControlState::Pressed:
            return checked ? IndicatorLook{mixColours(p.accent, p.textColor, kHoverShift),
                                           mixColours(p.accent, p.textColor, kHoverShift), true}
                           : IndicatorLook{seeThrough(p.accent, kHoverTint), p.accent, false};
        case ControlState::Focus:
        case ControlState::Normal:
            break;
    }
    return checked ? IndicatorLook{p.accent, p.accent, true}
                   : IndicatorLook{Qt::transparent, p.textColor, false};
}

QColor disabledInk(const Palette& p) {
    return mixColours(p.muted, p.surfaceBackground,
                      p.brightness == Brightness::Dark ? kDisabledFadeDark : kDisabledFadeLight);
}

QColor disabledFill(const Palette& p) {
    return p.brightness == Brightness::Dark ? p.surfaceBorder
                                            : mixColours(p.surfaceBackground, p.surfaceBorder, 0.5);
}

QColor mixColours(const QColor& from, const QColor& to, double amount) {
    const auto blend = [amount](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * amount)); };
    return QColor(blend(from.red(), to.red()), blend(from.green(), to.green()),
                  blend(from.blue(), to.blue()));
}

QColor over(const QColor& colour, const QColor& behind) {
    return mixColours(behind, QColor(colour.rgb()), colour.alphaF());
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace corvane

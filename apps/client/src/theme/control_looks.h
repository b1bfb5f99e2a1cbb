#pragma once
// The colours of the application's controls in each state, from the palette in use. The style
// sheet is written from these, and the contrast test reads them: every text stands out from its
// fill, every indicator and focus ring from what is around it.
#include <QColor>
#include <array>

#include "theme/palette.h"

namespace corvane {

enum class ControlKind {
    Filled,  // the main action of a panel
    Outlined,
    Text,            // a button that is only its label
    Danger,          // a filled destructive action ("Remove")
    DangerOutlined,  // an outlined destructive action ("Delete account")
    ChipOn,          // a granted permission
    ChipOff,         // a refused permission
    Badge,           // an unread count
    Plain,           // a bar's button in the text colour with a quiet edge (the session toolbar)
    SegmentOn,       // the chosen segment of a choice ("Attended" / "Unattended")
    SegmentOff,      // a segment not chosen
};
inline constexpr std::array kControlKinds{
    ControlKind::Filled,         ControlKind::Outlined,  ControlKind::Text,      ControlKind::Danger,
    ControlKind::DangerOutlined, ControlKind::ChipOn,    ControlKind::ChipOff,   ControlKind::Badge,
    ControlKind::Plain,          ControlKind::SegmentOn, ControlKind::SegmentOff};

enum class ControlState { Normal, Hover, Pressed, Disabled, Focus };
inline constexpr std::array kControlStates{ControlState::Normal, ControlState::Hover, ControlState::Pressed,
                                           ControlState::Disabled, ControlState::Focus};

struct ControlLook {
    QColor fill;    // may be see-through: the surface behind shows
    QColor text;    // the label, and the icon beside it
    QColor border;  // transparent when the control has none
    int borderWidth = 0;
    bool dashed = false;
};

ControlLook controlLook(const Palette& palette, ControlKind kind, ControlState state);

// The label of every disabled control: a grey, dimmer than the enabled labels where the palette
// leaves room, that still stands 4.5:1 from the page, the cards and the disabled fill.
QColor disabledInk(const Palette& palette);
// The fill of a disabled control that is filled when enabled: a quiet grey block, so that it
// neither passes for an enabled outlined button nor loses what it is (the chosen segment).
QColor disabledFill(const Palette& palette);

// A check box's square. The tick is drawn in the palette's on-accent colour on the fill.
struct IndicatorLook {
    QColor fill;
    QColor border;
    bool ticked = false;
};
IndicatorLook indicatorLook(const Palette& palette, bool checked, ControlState state);

// `from` moved towards `to` by the share `amount` (0 to 1).
QColor mixColours(const QColor& from, const QColor& to, double amount);
// `colour` drawn at its alpha over the opaque `behind`.
QColor over(const QColor& colour, const QColor& behind);
// The contrast ratio of two opaque colours, 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);

}  // namespace corvane

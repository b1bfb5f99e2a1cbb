#pragma once
// Style sheet rules written from the control looks: push buttons by their "kind" property, the
// permission chips, badges, check boxes and scroll bars. A focused control shows one ring: 2 px
// in the palette's cream, following the control's own rounded edge.
#include <QString>

#include "theme/control_looks.h"

namespace corvane {

// The "kind" property value of a push button of that kind.
const char* kindName(ControlKind kind);

QString buttonKindRules(const Palette& palette);
// The rules of one kind in every state for the selector (one type, with or without conditions);
// edgeV and edgeH: border and padding above and beside the label.
QString controlRules(const Palette& palette, ControlKind kind, const QString& selector, int edgeV, int edgeH);
// Tool buttons with the "chip" property: checked ones granted, the others refused.
QString chipRules(const Palette& palette);
// Push buttons with the "segment" property: the checked one is the choice, in every state
// (disabled and chosen included).
QString segmentRules(const Palette& palette);
QString checkBoxRules(const Palette& palette);
QString scrollBarRules(const Palette& palette);
// The tick image drawn in a ticked box.
QString tickImage(const Palette& palette);
// The arrow drawn in a drop-down's field, in the palette's muted ink.
QString dropDownArrowImage(const Palette& palette);

}  // namespace corvane

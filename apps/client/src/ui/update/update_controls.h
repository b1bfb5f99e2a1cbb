#pragma once
// Buttons for the update elements' controls, and the row that holds them, rebuilt only when the
// controls themselves change (not at every progress step).
#include <QList>
#include <QString>
#include <vector>

#include <functional>

#include "ui/update/update_view.h"

class QPushButton;
class QWidget;

namespace corvane::ui {

// A button for the control: filled or text, or the close icon with the tooltip "Dismiss" when it
// has no label; disabled with the blocking sentence as tooltip.
using UpdateAct = std::function<void(UpdateAction)>;
QPushButton* makeUpdateControl(const UpdateControl& control, const UpdateAct& act, QWidget* parent);
// Takes a control off screen at once; it is deleted once the event that may have clicked it is over.
void retireControl(QWidget* control);
// A text that changes exactly when the controls change.
QString controlsSignature(const std::vector<UpdateControl>& controls,
                          const std::optional<UpdateControl>& dismiss);

}  // namespace corvane::ui

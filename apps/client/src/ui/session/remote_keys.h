#pragma once
// The keys the remote keyboard dialog sends for keys and chords the local keyboard cannot deliver
// through the remote view: each button's text, element key, keys in press order and tooltip.
#include <QString>
#include <vector>

#include "input/key_values.h"

namespace corvane::ui {

struct RemoteKeyButton {
    QString text;
    QString key;
    std::vector<KeyPair> keys;  // pressed in this order, let go in reverse
    QString tooltip;            // empty when the text says it all
};

// "Enter", "Backspace", "Tab", "Escape".
const std::vector<RemoteKeyButton>& singleKeyButtons();
// "Ctrl+Alt+Del", "Super (Windows key)", "Alt+Tab", "Alt+F4".
const std::vector<RemoteKeyButton>& comboButtons();
// What a host makes of the Ctrl+Alt+Del buttons.
QString ctrlAltDelTooltip();

}  // namespace corvane::ui

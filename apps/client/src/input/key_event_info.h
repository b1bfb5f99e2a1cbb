#pragma once
// What remote key translation reads of one key event, independent of the UI toolkit.
#include <QString>

#include "input/key_tables.h"

namespace corvane {

enum class KeyAction { Down, Up, Repeat };

struct KeyEventInfo {
    KeyAction action = KeyAction::Down;
    HidUsage physicalKey = 0;     // 0 when the toolkit could not name the physical key
    LogicalKeyId logicalKey = 0;  // see LogicalKeyId
    QString label;                // the logical key's display label
    QString character;            // what the press types in the current layout; empty when nothing
    bool numLock = false;
};

}  // namespace corvane

#include "ui/elements/keyboard_back_chord.h"

#include <QKeyEvent>

namespace corvane::ui {

bool keyboardBackChord(const QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress || event.isAutoRepeat()) {
        return false;
    }
    Qt::KeyboardModifiers held = event.modifiers();
    switch (event.key()) {
        case Qt::Key_Control:
            held |= Qt::ControlModifier;
            break;
        case Qt::Key_Alt:
            held |= Qt::AltModifier;
            break;
        case Qt::Key_Shift:
            held |= Qt::ShiftModifier;
            break;
        default:
            return false;
    }
    const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
    return (held & chord) == chord;
}

}  // namespace corvane::ui

#include "ui/elements/desk_id_input.h"

#include <QLineEdit>

#include "ui/elements/text_formats.h"

namespace corvane::ui {

namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString digitsOf(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        if (isDigit(c)) {
            digits.append(c);
        }
    }
    return digits;
}

}  // namespace

QString formatDeskIdGroups(const QString& text) {
    QString grouped;
    for (int i = 0; i < text.size(); ++i) {
        if (i > 0 && i % 3 == 0) {
            grouped.append(QLatin1Char(' '));
        }
        grouped.append(text[i]);
    }
    return grouped;
}

FieldValue formatDeskIdEdit(const FieldValue& before, const FieldValue& after) {
    QString text = after.text;
    int caret = after.caret < 0 ? int(text.size()) : std::clamp(after.caret, 0, int(text.size()));
    // Only a group space went: take the digit before the caret with it.
    if (text.size() < before.text.size() && digitsOf(text) == digitsOf(before.text) && caret > 0) {
        for (int i = caret - 1; i >= 0; --i) {
            if (isDigit(text[i])) {
                text.remove(i, 1);
                caret = i;
                break;
            }
        }
    }
    QString digits;
    int beforeCaret = 0;
    for (int i = 0; i < text.size() && digits.size() < 9; ++i) {
        if (isDigit(text[i])) {
            digits.append(text[i]);
            if (i < caret) {
                ++beforeCaret;
            }
        }
    }
    const int last = beforeCaret - 1;
    return {formatDeskIdGroups(digits), beforeCaret == 0 ? 0 : last + last / 3 + 1};
}

DeskIdInputFormatter::DeskIdInputFormatter(QLineEdit& field)
    : QObject(&field), field_(field), shown_(field.text()) {
    connect(&field_, &QLineEdit::textEdited, this, &DeskIdInputFormatter::edited);
    // Text set by the program (a cleared field, a stored desk) is the new starting point.
    connect(&field_, &QLineEdit::textChanged, this, [this](const QString& text) { shown_ = text; });
}

void DeskIdInputFormatter::edited(const QString& text) {
    const FieldValue next = formatDeskIdEdit({shown_, -1}, {text, field_.cursorPosition()});
    shown_ = next.text;
    if (next.text != text) {
        field_.setText(next.text);
    }
    field_.setCursorPosition(next.caret);
}

CodeInputFormatter::CodeInputFormatter(QLineEdit& field) : QObject(&field) {
    connect(&field, &QLineEdit::textEdited, this, [&field](const QString& text) {
        const QString digits = codeInputFilter(text);
        if (digits != text) {
            const int caret = int(codeInputFilter(text.left(field.cursorPosition())).size());
            field.setText(digits);
            field.setCursorPosition(caret);
        }
    });
}

}  // namespace corvane::ui

#pragma once
// Desk-ID fields: whatever is typed or pasted shows as up to nine digits in groups of three, and
// the caret stays after the digit it followed.
#include <QObject>
#include <QString>

class QLineEdit;

namespace corvane::ui {

// One space before every character whose index is a positive multiple of three.
QString formatDeskIdGroups(const QString& text);

// A field's text with a collapsed selection; a negative caret means no valid selection.
struct FieldValue {
    QString text;
    int caret = -1;
    bool operator==(const FieldValue&) const = default;
};

// What the field shows after an edit turned `before` into `after`. Backspace or Delete on a group
// space removes the digit before the caret.
FieldValue formatDeskIdEdit(const FieldValue& before, const FieldValue& after);

// Keeps a line edit's text in the desk-ID form after every edit a person makes.
class DeskIdInputFormatter : public QObject {
    Q_OBJECT
public:
    explicit DeskIdInputFormatter(QLineEdit& field);

private:
    void edited(const QString& text);

    QLineEdit& field_;
    QString shown_;
};

// Keeps a line edit's text to six digits after every edit.
class CodeInputFormatter : public QObject {
    Q_OBJECT
public:
    explicit CodeInputFormatter(QLineEdit& field);
};

}  // namespace corvane::ui

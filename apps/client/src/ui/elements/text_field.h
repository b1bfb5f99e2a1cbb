#pragma once
// A text field with its hint and, under it, an error text of up to three lines.
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;

namespace corvane::ui {

class TextField : public QWidget {
    Q_OBJECT
public:
    // key: the field's object name; the error text is "<key>-error".
    TextField(const QString& key, const QString& hint, QWidget* parent = nullptr);
    QLineEdit& edit() const { return *edit_; }
    void setHint(const QString& hint);
    void setError(const std::optional<QString>& error);
    std::optional<QString> error() const;

private:
    QLineEdit* edit_;
    QLabel* error_;
};

}  // namespace corvane::ui

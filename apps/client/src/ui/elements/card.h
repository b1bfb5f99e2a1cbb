#pragma once
// A card of full width that groups a panel's controls; its controls form one focus group.
#include <QFrame>

class QVBoxLayout;

namespace corvane::ui {

class Card : public QFrame {
    Q_OBJECT
public:
    explicit Card(const QString& key, QWidget* parent = nullptr);
    QVBoxLayout* body() const { return body_; }

private:
    QVBoxLayout* body_;
};

}  // namespace corvane::ui

#pragma once
// The "Platform capabilities" panel of Settings: a read-only summary of what this computer can do.
#include <QList>

#include "ui/elements/card.h"

class QLabel;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class CapabilitiesPanel : public Card {
    Q_OBJECT
public:
    explicit CapabilitiesPanel(QWidget* parent = nullptr);
    void render(const DeskClient& hub);

private:
    QLabel* title_;
    QList<QLabel*> lines_;
    QLabel* inputNote_;
    QLabel* warning_;
};

}  // namespace corvane::ui

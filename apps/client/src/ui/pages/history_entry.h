#pragma once
// One row of the History page, drawn from its pure HistoryRow.
#include <functional>

#include "ui/elements/card.h"
#include "ui/pages/history_view.h"

namespace corvane::ui {

class HistoryEntry : public Card {
    Q_OBJECT
public:
    // onConnect: asks the desk again (desk ID, unattended); none while that is not possible.
    HistoryEntry(const HistoryRow& row, std::function<void(QString, bool)> onConnect,
                 QWidget* parent = nullptr);
};

}  // namespace corvane::ui

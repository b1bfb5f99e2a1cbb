#pragma once
// The first panel of Home while this version must be updated: why, the versions, and the way to
// update in the app or from the download page.
#include <functional>
#include "ui/elements/card.h"

#include "ui/update/update_progress.h"
#include "ui/update/update_view.h"

class QHBoxLayout;
class QLabel;

namespace corvane::ui {

class UpdateRequiredCard : public Card {
    Q_OBJECT
public:
    // Drawn from facts at every rebuild(); the controls run through act.
    UpdateRequiredCard(std::function<UpdateFacts()> facts, std::function<void(UpdateAction)> act,
                       QWidget* parent = nullptr);
    void rebuild();

private:
    std::function<UpdateFacts()> facts_;
    std::function<void(UpdateAction)> act_;
    QString signature_;
    QLabel* icon_;
    QLabel* versions_;
    QHBoxLayout* actions_;
    QLabel* status_;
    UpdateProgressLines progress_;
};

}  // namespace corvane::ui

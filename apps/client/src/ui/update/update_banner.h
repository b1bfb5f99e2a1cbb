#pragma once
// The update banner at the top of the main window: what is offered, a download's progress, a
// package ready to install, a failure; with the controls of the stage and "Later".
#include <QPointer>

#include <functional>

#include "ui/update/banner_strip.h"
#include "ui/update/update_progress.h"
#include "ui/update/update_view.h"

namespace corvane::ui {

class UpdateBanner : public BannerStrip {
    Q_OBJECT
public:
    // Drawn from facts at every rebuild(); the controls run through act.
    UpdateBanner(std::function<UpdateFacts()> facts, std::function<void(UpdateAction)> act,
                 QWidget* parent = nullptr);
    void rebuild();

private:
    std::function<UpdateFacts()> facts_;
    std::function<void(UpdateAction)> act_;
    QString signature_;
    UpdateProgressLines progress_;
};

}  // namespace corvane::ui

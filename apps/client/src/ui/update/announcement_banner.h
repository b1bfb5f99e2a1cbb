#pragma once
// The service's announcement at the top of the main window (and of the sign-in screen), with
// "Learn more" when it has a link and a close icon.
#include <QWidget>

#include "ui/run_action.h"

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class BannerStrip;

class AnnouncementBanner : public QWidget {
    Q_OBJECT
public:
    AnnouncementBanner(DeskClient& hub, RunAction run, QWidget* parent = nullptr);
    void rebuild();

private:
    DeskClient& hub_;
    RunAction run_;
    BannerStrip* strip_;
    QString shownId_;
};

}  // namespace corvane::ui

#pragma once
// The service's announcement at the top of the main window (and of the sign-in screen), with
// "Learn more" when it has a link and a close icon.
#include <QWidget>
#include <functional>
#include <optional>

#include "lists/announcement.h"

namespace corvane::ui {

class BannerStrip;

class AnnouncementBanner : public QWidget {
    Q_OBJECT
public:
    // Shows what shown() gives at every rebuild(); "Learn more" runs learnMore, the close icon dismiss.
    AnnouncementBanner(std::function<std::optional<Announcement>()> shown, std::function<void()> learnMore,
                       std::function<void()> dismiss, QWidget* parent = nullptr);
    void rebuild();

private:
    std::function<std::optional<Announcement>()> shown_;
    std::function<void()> learnMore_;
    std::function<void()> dismiss_;
    BannerStrip* strip_;
    QString shownId_;
};

}  // namespace corvane::ui

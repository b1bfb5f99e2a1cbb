#include "ui/pages/placeholder_page.h"

namespace corvane::ui {

PageFrame* devicesPage(QWidget* parent) {
    return new PageFrame(
        QStringLiteral("Your devices"),
        QStringLiteral(
            "Saved desk IDs are shortcuts. Attended connections still need approval at the other desk."),
        parent);
}

PageFrame* historyPage(QWidget* parent) {
    return new PageFrame(QStringLiteral("Session history"),
                         QStringLiteral("Your recent connection requests and sessions."), parent);
}

}  // namespace corvane::ui

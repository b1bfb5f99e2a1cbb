#pragma once
// The requests that reached this desk while it was offline, with "Dismiss".
#include <QFrame>
#include <QList>

#include "lists/missed_requests.h"

class QLabel;
class QVBoxLayout;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class MissedBanner : public QFrame {
    Q_OBJECT
public:
    MissedBanner(DeskClient& client, QWidget* parent = nullptr);

    // Shows these requests (the client's, at every change), or nothing when there are none.
    void showMissed(const QList<MissedRequest>& missed);

private:
    void rebuild();

    DeskClient& client_;
    QLabel* heading_;
    QVBoxLayout* lines_;
};

}  // namespace corvane::ui

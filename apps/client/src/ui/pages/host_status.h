#pragma once
// The host status line under this desk: a request waiting for an answer, else the host's last
// notice with its time and a Dismiss button.
#include <QWidget>

#include "ui/shell/hub_view.h"

class QLabel;
class QToolButton;

namespace corvane::ui {

class HostStatus : public QWidget {
    Q_OBJECT
public:
    explicit HostStatus(QWidget* parent = nullptr);
    void render(const HubView& hub, const QDateTime& now);

signals:
    void dismissed();

private:
    QLabel* text_;
    QLabel* time_;
    QToolButton* dismiss_;
};

}  // namespace corvane::ui

#pragma once
// The this-desk panel of Home: this desk's ID and the note under it, the buttons of its
// connection state and "Copy ID", the unattended line and the host status line.
#include <QDateTime>
#include <vector>

#include "ui/elements/card.h"
#include "ui/pages/home_view.h"

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace corvane::ui {

class HostStatus;

class ThisDeskPanel : public Card {
    Q_OBJECT
public:
    explicit ThisDeskPanel(QWidget* parent = nullptr);
    void render(const HubView& hub, const QDateTime& now);
    void retranslate();

signals:
    void actionChosen(corvane::ui::HomeAction action);
    void copyId();
    void resumeUnattended();
    void hostNoticeDismissed();

private:
    void placeButtons(const std::vector<HomeButton>& buttons);

    QLabel* label_;
    QLabel* deskId_;
    QLabel* note_;
    QHBoxLayout* buttonRow_;
    std::vector<HomeButton> shownButtons_;
    QList<QPushButton*> buttons_;
    QPushButton* copy_;
    QLabel* unattended_;
    QPushButton* resume_;
    HostStatus* hostStatus_;
};

}  // namespace corvane::ui

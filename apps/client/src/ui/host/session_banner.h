#pragma once
// The bar across the top of the window during a session: who is connected and what is allowed,
// the permission chips with their switches, the host's notices and the stop button.
#include <QFrame>
#include <QList>
#include <QPointer>

#include "ui/host/banner_rules.h"
#include "ui/run_action.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class FlowRow;
class InactivityBanner;

class SessionBanner : public QFrame {
    Q_OBJECT
public:
    SessionBanner(DeskClient& client, RunAction run, QWidget* parent = nullptr);
    // Another client came on screen: the banner tells of its session from now on.
    void setClient(DeskClient& client);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void rebuildChips(bool narrow);
    void pressChip(const QString& capability);
    void toggle(const QString& capability, bool on);
    void openPermissions();
    void trust();

    QPointer<DeskClient> client_;
    QMetaObject::Connection clientLink_;
    RunAction run_;
    QLabel* icon_;
    QLabel* summary_;
    QLabel* summaryTwin_;
    QPushButton* stop_;
    QWidget* chips_;
    FlowRow* chipsLayout_;
    QList<QToolButton*> chipButtons_;
    QList<PermissionChip> shownChips_;  // what chipButtons_ show, in their order
    QLabel* hint_;
    QWidget* actions_;
    QPushButton* permissions_;
    QPushButton* sendClipboard_;
    QPushButton* trust_;
    QLabel* notice_;
    InactivityBanner* inactivity_;
    bool wasNarrow_ = false;
};

}  // namespace corvane::ui

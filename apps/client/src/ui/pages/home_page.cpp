#include "ui/pages/home_page.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "desk/desk_client.h"
#include "locale/language.h"
#include "ui/elements/card.h"
#include "ui/elements/text_field.h"
#include "ui/host/confirm_widening.h"
#include "ui/pages/connect_panel.h"
#include "ui/pages/connect_wake_help.h"
#include "ui/pages/this_desk_panel.h"
#include "ui/shell/shell_state.h"
#include "update/update_glue.h"
#include "wire/desk_ids.h"

namespace corvane::ui {

HomePage::HomePage(ShellState& state, QWidget* parent)
    : PageFrame(QStringLiteral("Your desk. Anywhere."),
                QStringLiteral("Connect securely, with permission at every step."), parent),
      state_(state) {
    panels_ = new QWidget(this);
    panelLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, panels_);
    panelLayout_->setContentsMargins(0, 0, 0, 0);
    panelLayout_->setSpacing(20);
    thisDesk_ = new ThisDeskPanel(panels_);
    connect_ = new ConnectPanel(panels_);
    // Side by side, both start and end at the same height; their lines keep to their tops.
    panelLayout_->addWidget(thisDesk_, 1);
    panelLayout_->addWidget(connect_, 1);
    // The row is as tall as the taller card's content: on a tall window the page's spare room stays
    // under the page, not in the cards.
    content()->addWidget(panels_, 0, Qt::AlignTop);

    auto* safetyPanel = new Card(QStringLiteral("safety-panel"), this);
    safety_ = new QLabel(safetyPanel);
    safety_->setObjectName(QStringLiteral("safety-line"));
    safety_->setWordWrap(true);
    setTextRole(*safety_, TextRole::Muted);
    safetyPanel->body()->addWidget(safety_);
    content()->addWidget(safetyPanel);

    connect(thisDesk_, &ThisDeskPanel::actionChosen, this, [this](HomeAction action) { act(int(action)); });
    connect(thisDesk_, &ThisDeskPanel::copyId, this, &HomePage::copyId);
    connect(thisDesk_, &ThisDeskPanel::hostNoticeDismissed, this, [this] {
        state_.hub().setHostNotice(QString());
        render();
    });
    connect(thisDesk_, &ThisDeskPanel::resumeUnattended, this, &HomePage::resumeUnattended);
    // What the panel shows follows the typed desk: its status, its wait, the wake-on-LAN help.
    connect(connect_, &ConnectPanel::edited, this, [this](const QString& text) {
        state_.setDeskIdText(text);
        render();
    });
    connect(connect_, &ConnectPanel::submitted, this, [this](const QString& text) {
        state_.setDeskIdText(text);
        state_.connectTo(text);
    });
    connect(connect_, &ConnectPanel::modeChosen, &state_, &ShellState::setUnattendedChoice);
    connect(connect_, &ConnectPanel::cancelRequest, this, [this] {
        QPointer<DeskClient> hub(&state_.hub());
        state_.run([hub]() -> QCoro::Task<> {
            if (hub != nullptr) {
                co_await hub->end(QStringLiteral("request_cancelled"));
            }
        });
    });
    connect(connect_, &ConnectPanel::download, this, [this] {
        QPointer<DeskClient> hub(&state_.hub());
        state_.run([hub]() -> QCoro::Task<> {
            if (hub != nullptr) {
                hub->updates().openUpdate();
            }
            co_return;
        });
    });
    connect(&state_, &ShellState::deskIdTextSet, this,
            [this](const QString& text) { connect_->field().edit().setText(text); });
    render();
}

void HomePage::setWakeOnLan(WakeAccess access) {
    delete wakeHelp_;
    QPointer<ShellState> state(&state_);
    wakeHelp_ = new ConnectWakeHelp(
        std::move(access), state_.runAction(),
        [state](QString deskId) -> QCoro::Task<> {
            if (state != nullptr) {
                co_await state->connectTo(deskId);
            }
        },
        connect_);
    connect_->placeWakeHelp(wakeHelp_);
    render();
}

void HomePage::insertFirstPanel(QWidget* panel) {
    content()->insertWidget(0, panel);
}

void HomePage::retranslate() {
    PageFrame::retranslate();
    thisDesk_->retranslate();
    connect_->retranslate();
    render();
}

void HomePage::render() {
    DeskClient& hub = state_.hub();
    const HubView view = hubView(hub);
    thisDesk_->render(view, QDateTime::currentDateTime());
    ConnectInput input;
    input.typed = connect_->field().edit().text();
    input.unattended = state_.unattendedChoice();
    const QString target = normalizeDeskId(input.typed);
    input.waitUntil = hub.waitUntil(target, input.unattended);
    QPointer<DeskClient> client(&hub);
    const bool unattended = input.unattended;
    connect_->render(view, input, state_.connectError(), [client, target, unattended] {
        return client != nullptr ? client->waitText(target, unattended).value_or(QString()) : QString();
    });
    if (wakeHelp_ != nullptr) {
        wakeHelp_->render(hub, input.typed);
    }
    safety_->setText(safetyLine(view));
}

void HomePage::resizeEvent(QResizeEvent* event) {
    PageFrame::resizeEvent(event);
    panelLayout_->setDirection(panels_->width() > 650 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void HomePage::act(int chosen) {
    QPointer<DeskClient> hub(&state_.hub());
    switch (HomeAction(chosen)) {
        case HomeAction::GoOffline:
        case HomeAction::StayOffline:
            state_.run([hub]() -> QCoro::Task<> {
                if (hub != nullptr) {
                    co_await hub->goOffline();
                }
            });
            break;
        case HomeAction::UseItHere:
            state_.run([hub]() -> QCoro::Task<> {
                if (hub != nullptr) {
                    co_await hub->useItHere();
                }
            });
            break;
        case HomeAction::Connect:
            state_.run([hub]() -> QCoro::Task<> {
                if (hub != nullptr) {
                    co_await hub->connect(false);
                }
            });
            break;
        case HomeAction::OpenSettings:
            state_.selectPage(3);
            break;
    }
}

void HomePage::resumeUnattended() {
    QPointer<DeskClient> hub(&state_.hub());
    QPointer<QWidget> parent(window());
    const RunAction run = state_.runAction();
    state_.run([hub, parent, run]() -> QCoro::Task<> {
        if (hub == nullptr) {
            co_return;
        }
        const bool confirmed = co_await confirmWidening(
            parent, *hub,
            QStringLiteral("Trusted devices and anyone with the password can then open this desk again with "
                           "nobody here to approve."),
            QStringLiteral("Resume unattended access?"), false, QStringLiteral("Resume"));
        if (!confirmed || hub == nullptr) {
            co_return;
        }
        run([hub]() -> QCoro::Task<> {
            if (hub != nullptr) {
                co_await hub->resumeUnattended();
            }
        });
    });
}

void HomePage::copyId() {
    QGuiApplication::clipboard()->setText(state_.hub().publicId());
    if (isVisible()) {
        Snack copied;
        copied.text = corvane::tr(QStringLiteral("ID copied"));
        copied.milliseconds = 2000;
        state_.showNotice(std::move(copied));
    }
}

}  // namespace corvane::ui

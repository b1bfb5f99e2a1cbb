#include "ui/tabs/session_tabs.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "desk/desk_client.h"
#include "theme/palette.h"
#include "ui/elements/buttons.h"
#include "ui/elements/line_icons.h"
#include "ui/elements/reader_text.h"
#include "ui/shell/shell_state.h"
#include "ui/tabs/new_session_dialog.h"
#include "ui/tabs/tab_chip.h"
#include "ui/tabs/tab_facts.h"

namespace corvane::ui {
namespace {

QColor toneColor(TabTone tone) {
    const Palette& p = corvane::palette();
    switch (tone) {
        case TabTone::Warning:
            return p.warningColor;
        case TabTone::Green:
            return p.green;
        case TabTone::Muted:
            break;
    }
    return p.muted;
}

}  // namespace

SessionTabs::SessionTabs(ShellState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("session-tabs"));
    setReaderName(*this, QStringLiteral("Session tabs"));
    setAttribute(Qt::WA_StyledBackground);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll_ = scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves through the chips themselves (the area scrolls to the one that takes the focus); the
    // area around them is no stop of its own.
    scroll->setFocusPolicy(Qt::NoFocus);
    // As high as a row of chips, and the scroll bar while there are more than the width holds.
    connect(scroll->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &SessionTabs::fitHeight);
    auto* band = new QWidget(scroll);
    band->setObjectName(QStringLiteral("session-tabs-band"));
    row_ = new QHBoxLayout(band);
    row_->setContentsMargins(8, 4, 8, 4);
    row_->setSpacing(6);
    add_ = makeButton(ButtonKind::Text, QStringLiteral("New session"), QStringLiteral("new-session"), band);
    connect(add_, &QPushButton::clicked, this, &SessionTabs::openNewSession);
    row_->addWidget(add_);
    row_->addStretch(1);
    scroll->setWidget(band);
    tick_ = new QTimer(this);
    tick_->setInterval(1000);
    connect(tick_, &QTimer::timeout, this, &SessionTabs::render);
    outer->addWidget(scroll);
    render();
}

void SessionTabs::fitHeight() {
    const QScrollBar* bar = scroll_->horizontalScrollBar();
    const int row = scroll_->widget()->sizeHint().height();
    setFixedHeight(row + (bar->maximum() > 0 ? bar->sizeHint().height() : 0));
}

DeskClient* SessionTabs::clientAt(int index) {
    if (index == 0) {
        return nullptr;
    }
    return state_.hub().satellites().value(index - 1, nullptr);
}

void SessionTabs::keepChips(int count) {
    while (chips_.size() > count) {
        TabChip* gone = chips_.takeLast();
        row_->removeWidget(gone);
        // Not at once: its own close icon may be what asked for this.
        gone->hide();
        gone->deleteLater();
    }
    while (chips_.size() < count) {
        const int index = int(chips_.size());
        auto* chip = new TabChip(index, index > 0, add_->parentWidget());
        connect(chip, &TabChip::chosen, this, [this, index] {
            DeskClient* client = clientAt(index);
            if (index == 0 || client != nullptr) {
                state_.showTab(client);
            }
        });
        connect(chip, &TabChip::closeRequested, this, [this, index] {
            if (DeskClient* client = clientAt(index)) {
                state_.closeTab(client);
            }
        });
        row_->insertWidget(index, chip);
        chips_.append(chip);
    }
}

void SessionTabs::render() {
    DeskClient& hub = state_.hub();
    const QList<DeskClient*>& tabs = hub.satellites();
    const bool mayOpen = hub.canOpenSession();
    // The band takes the theme's colour at every render, so a theme change reaches it. "New
    // session" stands as high as a chip.
    const Palette& p = corvane::palette();
    setStyleSheet(
        QStringLiteral("#session-tabs, #session-tabs QScrollArea, #session-tabs-band { background: %1; }"
                       " #session-tabs QLabel { color: %2; }"
                       " #new-session { padding-top: 5px; padding-bottom: 5px; }")
            .arg(p.surfaceBackground.name(), p.textColor.name()));
    add_->setIcon(lineIcon(LineIcon::Plus, p.accent));
    setVisible(showTabStrip(int(tabs.size()), mayOpen, hub.session().has_value(), hub.host()));
    if (isHidden()) {
        keepChips(0);
        tick_->stop();
        return;
    }
    keepChips(int(tabs.size()) + 1);
    bool counting = false;
    renderChip(*chips_[0], hub, 0, counting);
    for (int i = 0; i < tabs.size(); ++i) {
        renderChip(*chips_[i + 1], *tabs[i], i + 1, counting);
    }
    // A question's countdown moves once a second.
    if (counting && !tick_->isActive()) {
        tick_->start();
    } else if (!counting) {
        tick_->stop();
    }
    add_->setVisible(mayOpen);
    add_->setEnabled(!state_.newSessionOpen());
    fitHeight();
}

void SessionTabs::openNewSession() {
    if (state_.newSessionOpen() || !state_.hub().canOpenSession()) {
        return;
    }
    state_.setNewSessionOpen(true);
    auto* dialog = new NewSessionDialog(
        [state = &state_](const QString& deskId, bool unattended) {
            return state->newTabRefusal(deskId, unattended);
        },
        window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        state_.setNewSessionOpen(false);
        if (result == QDialog::Accepted) {
            state_.openTab(dialog->deskId(), dialog->unattended());
        }
    });
    dialog->open();
}

void SessionTabs::renderChip(TabChip& chip, DeskClient& client, int index, bool& counting) {
    const bool hub = index == 0;
    const bool selected = hub ? state_.tab() == nullptr : state_.tab() == &client;
    const TabFacts facts = tabFacts(client, hub, selected);
    TabChipLook look;
    look.text = tabChipText(facts);
    look.tooltip = tabTooltip(facts);
    look.dot = facts.question ? corvane::palette().warningColor : toneColor(ui::tabState(facts).tone);
    look.selected = selected;
    if (facts.question) {
        counting = counting || facts.question->deadline.has_value();
        look.question = tabQuestionLine(*facts.question, QDateTime::currentDateTime());
    }
    if (!hub) {
        look.closeText = tabCloseTooltip(client.session().has_value());
    }
    chip.render(look);
}

}  // namespace corvane::ui

#include "ui/tabs/session_tabs.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

#include "desk/desk_client.h"
#include "theme/palette.h"
#include "ui/elements/buttons.h"
#include "ui/shell/shell_state.h"
#include "ui/tabs/new_session_dialog.h"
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
    setAccessibleName(QStringLiteral("Session tabs"));
    setAttribute(Qt::WA_StyledBackground);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* band = new QWidget(scroll);
    band->setObjectName(QStringLiteral("session-tabs-band"));
    row_ = new QHBoxLayout(band);
    row_->setContentsMargins(8, 4, 8, 4);
    row_->setSpacing(6);
    scroll->setWidget(band);
    tick_ = new QTimer(this);
    tick_->setInterval(1000);
    connect(tick_, &QTimer::timeout, this, &SessionTabs::render);
    outer->addWidget(scroll);
    render();
}

void SessionTabs::render() {
    DeskClient& hub = state_.hub();
    const QList<DeskClient*>& tabs = hub.satellites();
    const bool mayOpen = hub.canOpenSession();
    // The band takes the theme's colour at every render, so a theme change reaches it.
    setStyleSheet(
        QStringLiteral("#session-tabs, #session-tabs QScrollArea, #session-tabs-band { background: %1; }"
                       " #session-tabs QToolButton, #session-tabs QLabel { color: %2; }")
            .arg(corvane::palette().surfaceBackground.name(), corvane::palette().textColor.name()));
    setVisible(showTabStrip(int(tabs.size()), mayOpen, hub.session().has_value(), hub.host()));
    while (QLayoutItem* item = row_->takeAt(0)) {
        if (item->widget() != nullptr) {
            item->widget()->hide();
            item->widget()->deleteLater();
        }
        delete item;
    }
    if (isHidden()) {
        tick_->stop();
        return;
    }
    bool counting = false;
    row_->addWidget(chip(hub, 0, counting));
    for (int i = 0; i < tabs.size(); ++i) {
        row_->addWidget(chip(*tabs[i], i + 1, counting));
    }
    // A question's countdown moves once a second.
    if (counting && !tick_->isActive()) {
        tick_->start();
    } else if (!counting) {
        tick_->stop();
    }
    if (mayOpen) {
        QPushButton* add = makeButton(ButtonKind::Text, QStringLiteral("New session"),
                                      QStringLiteral("new-session"), this, QIcon::fromTheme("list-add"));
        add->setEnabled(!state_.newSessionOpen());
        connect(add, &QPushButton::clicked, this, &SessionTabs::openNewSession);
        row_->addWidget(add);
    }
    row_->addStretch(1);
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

QWidget* SessionTabs::chip(DeskClient& client, int index, bool& counting) {
    const bool hub = index == 0;
    const bool selected = hub ? state_.tab() == nullptr : state_.tab() == &client;
    const TabFacts facts = tabFacts(client, hub, selected);
    const TabState tabState = ui::tabState(facts);
    auto* box = new QWidget(this);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* button = new QToolButton(box);
    button->setObjectName(QStringLiteral("session-tab-%1").arg(index));
    // Marked as the tab on screen, without a check state a press could clear.
    button->setProperty("selected", selected);
    button->setStyleSheet(
        selected ? QStringLiteral("QToolButton { border-bottom: 2px solid %1; font-weight: bold; }")
                       .arg(corvane::palette().accent.name())
                 : QString());
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QPixmap dot(10, 10);
    dot.fill(Qt::transparent);
    {
        QPainter painter(&dot);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(facts.question ? corvane::palette().warningColor : toneColor(tabState.tone));
        painter.drawEllipse(1, 1, 8, 8);
    }
    button->setIcon(QIcon(dot));
    const QString text = tabChipText(facts);
    button->setText(button->fontMetrics().elidedText(text, Qt::ElideRight, 220));
    const QString tooltip = tabTooltip(facts);
    button->setToolTip(tooltip);
    button->setAccessibleName(text);
    button->setAccessibleDescription(selected ? tooltip + QStringLiteral(", shown") : tooltip);
    DeskClient* shown = hub ? nullptr : &client;
    connect(button, &QToolButton::clicked, this, [this, shown] { state_.showTab(shown); });
    layout->addWidget(button);

    if (facts.question) {
        counting = counting || facts.question->deadline.has_value();
        auto* ask = new QLabel(tabQuestionLine(*facts.question, QDateTime::currentDateTime()), box);
        ask->setObjectName(QStringLiteral("session-tab-ask-%1").arg(index));
        ask->setStyleSheet(QStringLiteral("color: %1;").arg(corvane::palette().warningColor.name()));
        layout->addWidget(ask);
    }
    if (!hub) {
        auto* close = new QToolButton(box);
        close->setObjectName(QStringLiteral("session-tab-close-%1").arg(index));
        close->setIcon(QIcon::fromTheme(QStringLiteral("window-close")));
        close->setText(QStringLiteral("×"));
        const QString closeText = tabCloseTooltip(client.session().has_value());
        close->setToolTip(closeText);
        close->setAccessibleName(closeText + QStringLiteral(": ") + text);
        connect(close, &QToolButton::clicked, this,
                [this, tab = QPointer<DeskClient>(&client)] { state_.closeTab(tab); });
        layout->addWidget(close);
    }
    return box;
}

}  // namespace corvane::ui

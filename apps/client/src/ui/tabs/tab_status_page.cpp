#include "ui/tabs/tab_status_page.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "desk/desk_client.h"
#include "theme/palette.h"
#include "theme/text_role.h"
#include "ui/elements/buttons.h"
#include "ui/elements/card.h"
#include "ui/elements/line_icons.h"
#include "ui/elements/reader_text.h"
#include "ui/shell/shell_state.h"
#include "ui/tabs/tab_rules.h"
#include "update/update_glue.h"

namespace corvane::ui {
namespace {

QLabel* line(const QString& key, TextRole role, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(key);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTextRole(*label, role);
    return label;
}

}  // namespace

TabStatusPage::TabStatusPage(ShellState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("tab-status-page"));
    auto* outer = new QVBoxLayout(this);
    auto* card = new Card(QStringLiteral("tab-status-card"), this);
    card->setMaximumWidth(560);
    card->setMinimumWidth(420);
    // Centred between stretches rather than by alignment: the column then measures the card's
    // wrapped lines at the width the card gets, and its height holds them all.
    auto* across = new QHBoxLayout;
    across->addStretch(1);
    across->addWidget(card, 100);
    across->addStretch(1);
    outer->addStretch(1);
    outer->addLayout(across);
    outer->addStretch(2);
    QVBoxLayout* body = card->body();
    title_ = new QLabel(card);
    title_->setObjectName(QStringLiteral("tab-status-title"));
    title_->setWordWrap(true);
    QFont big = title_->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    title_->setFont(big);
    setTextRole(*title_, TextRole::Text);
    body->addWidget(title_);
    status_ = line(QStringLiteral("tab-status"), TextRole::Muted, card);
    body->addWidget(status_);
    wait_ = line(QStringLiteral("tab-wait"), TextRole::Warning, card);
    wait_->setMinimumHeight(wait_->fontMetrics().lineSpacing() * 2);
    body->addWidget(wait_);
    error_ = line(QStringLiteral("tab-error"), TextRole::Danger, card);
    body->addWidget(error_);
    auto* row = new QHBoxLayout;
    stop_ = makeButton(ButtonKind::Outlined, QStringLiteral("Stop"), QStringLiteral("tab-stop"), card);
    again_ =
        makeButton(ButtonKind::Filled, QStringLiteral("Connect again"), QStringLiteral("tab-again"), card);
    download_ = makeButton(ButtonKind::Text, QStringLiteral("Download"), QStringLiteral("tab-download"), card,
                           lineIcon(LineIcon::OpenExternal, corvane::palette().accent));
    setReaderDescription(*download_,
                         QStringLiteral("Opens the download page of the newer version in your browser"));
    close_ = makeButton(ButtonKind::Text, QStringLiteral("Close tab"), QStringLiteral("tab-close"), card);
    row->addWidget(stop_);
    row->addWidget(again_);
    row->addWidget(download_);
    row->addWidget(close_);
    row->addStretch(1);
    body->addLayout(row);
    connect(stop_, &QPushButton::clicked, this, &TabStatusPage::stop);
    connect(again_, &QPushButton::clicked, this, &TabStatusPage::again);
    connect(download_, &QPushButton::clicked, this, &TabStatusPage::download);
    connect(close_, &QPushButton::clicked, this, [this] { state_.closeTab(state_.tab()); });
    tick_ = new QTimer(this);
    tick_->setInterval(1000);
    connect(tick_, &QTimer::timeout, this, &TabStatusPage::render);
}

void TabStatusPage::render() {
    DeskClient* tab = state_.tab();
    if (tab == nullptr) {
        tick_->stop();
        return;
    }
    const bool idle = !tab->session() && !tab->requesting();
    const QString target = tab->lastTarget();
    const std::optional<QString> waitText =
        idle && !target.isEmpty() ? tab->waitText(target, tab->lastUnattended()) : std::nullopt;
    const TabPageView view = tabPageView({
        .label = tab->tabLabel(),
        .hasSession = tab->session().has_value(),
        .pending = tab->pending(),
        .requesting = tab->requesting(),
        .lastTarget = target,
        .mayOpen = state_.hub().canOpenSession(),
        .waiting = waitText.has_value(),
        .updateRefusal = tab->refusalAction() == QLatin1String("update"),
    });
    title_->setText(view.title);
    if (status_->text() != tab->display()) {
        status_->setText(tab->display());
        QAccessibleEvent changed(status_, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
    wait_->setText(waitText.value_or(QString()));
    wait_->setVisible(waitText.has_value());
    error_->setText(tab->error());
    error_->setVisible(!tab->error().isEmpty());
    stop_->setVisible(view.stop.has_value());
    if (view.stop) {
        setButtonText(*stop_, *view.stop);
    }
    again_->setVisible(view.again);
    again_->setEnabled(view.againEnabled);
    download_->setVisible(view.download);
    // A wait counts down once a second.
    if (waitText && !tick_->isActive()) {
        tick_->start();
    } else if (!waitText) {
        tick_->stop();
    }
}

void TabStatusPage::stop() {
    state_.run([tab = QPointer<DeskClient>(state_.tab())]() -> QCoro::Task<> {
        if (tab != nullptr) {
            co_await tab->end(tab->ownStopCode());
        }
    });
}

void TabStatusPage::download() {
    state_.run([tab = QPointer<DeskClient>(state_.tab())]() -> QCoro::Task<> {
        if (tab != nullptr) {
            tab->updates().openUpdate();
        }
        co_return;
    });
}

void TabStatusPage::again() {
    DeskClient* tab = state_.tab();
    if (tab == nullptr) {
        return;
    }
    state_.run([this, tab = QPointer<DeskClient>(tab), target = tab->lastTarget(),
                unattended = tab->lastUnattended()]() -> QCoro::Task<> {
        co_await state_.requestInTab(tab, target, unattended);
    });
}

}  // namespace corvane::ui

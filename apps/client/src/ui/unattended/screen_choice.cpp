#include "ui/unattended/screen_choice.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "desk/desk_client.h"
#include "ui/elements/buttons.h"
#include "ui/elements/reader_text.h"
#include "ui/pages/settings_rows.h"
#include "unattended/policy.h"

namespace corvane::ui {

ScreenChoice::ScreenChoice(DeskClient& client, RunAction run, QWidget* parent)
    : QWidget(parent), client_(client), run_(std::move(run)) {
    setObjectName(QStringLiteral("unattended-screen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    choices_ = new QComboBox(this);
    choices_->setObjectName(QStringLiteral("unattended-monitor"));
    setReaderName(*choices_, QStringLiteral("Screen to share"));
    row->addWidget(choices_, 1);
    find_ =
        makeButton(ButtonKind::Text, QStringLiteral("Find screens"), QStringLiteral("find-screens"), this);
    row->addWidget(find_);
    column->addLayout(row);
    noteLine_ = line(QStringLiteral("monitor-note"), TextRole::Warning, this);
    column->addWidget(noteLine_);
    chosenLine_ = line(QStringLiteral("monitor-chosen"), TextRole::Muted, this);
    column->addWidget(chosenLine_);

    connect(choices_, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= static_cast<int>(items_.size())) {
            return;
        }
        const std::optional<QString> value = items_[index].value;
        QPointer<DeskClient> client(&client_);
        run_([client, value]() -> QCoro::Task<> {
            if (client) {
                co_await client->setUnattendedMonitor(value);
            }
        });
    });
    connect(find_, &QPushButton::clicked, this, [this] {
        run_([self = QPointer<ScreenChoice>(this)]() -> QCoro::Task<> {
            if (self) {
                co_await self->search();
            }
        });
    });
    render();
}

QCoro::Task<> ScreenChoice::search(bool quiet) {
    QPointer<ScreenChoice> self(this);
    const nlohmann::ordered_json displays = co_await client_.unattendedMonitors();
    if (!self) {
        co_return;
    }
    displays_ = displays.is_array() ? displays : nlohmann::ordered_json::array();
    note_ = screenSearchNote(!displays_.empty(), quiet, client_.inputSupported());
    render();
}

void ScreenChoice::render() {
    const std::optional<QString> chosen = client_.policy().monitor;
    // A chosen screen that is still attached should not read "(not detected now)".
    if (chosen && !client_.session() && !quietSearchStarted_) {
        quietSearchStarted_ = true;
        run_([self = QPointer<ScreenChoice>(this)]() -> QCoro::Task<> {
            if (self) {
                co_await self->search(true);
            }
        });
    }
    const std::vector<ScreenItem> items = screenItems(displays_, chosen);
    if (items != items_) {
        const QSignalBlocker quiet(choices_);
        items_ = items;
        choices_->clear();
        for (const ScreenItem& item : items_) {
            choices_->addItem(item.text);
        }
    }
    for (std::size_t at = 0; at < items_.size(); ++at) {
        if (items_[at].value == chosen) {
            const QSignalBlocker quiet(choices_);
            choices_->setCurrentIndex(static_cast<int>(at));
        }
    }
    find_->setEnabled(!client_.session().has_value());
    noteLine_->setText(note_);
    noteLine_->setVisible(!note_.isEmpty());
    const std::optional<QString> uses = chosenScreenLine(chosen);
    chosenLine_->setText(uses.value_or(QString()));
    chosenLine_->setVisible(uses.has_value());
}

}  // namespace corvane::ui

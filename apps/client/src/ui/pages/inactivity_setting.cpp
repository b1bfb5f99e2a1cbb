#include "ui/pages/inactivity_setting.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "desk/desk_client.h"
#include "locale/language.h"
#include "ui/elements/reader_text.h"
#include "ui/pages/settings_rows.h"
#include "ui/pages/settings_view.h"

namespace corvane::ui {

InactivitySetting::InactivitySetting(DeskClient& client, RunAction run, QWidget* parent)
    : Card(QStringLiteral("settings-inactivity"), parent), client_(client), run_(std::move(run)) {
    title_ = panelTitle(QStringLiteral("settings-inactivity-title"), this);
    body()->addWidget(title_);
    auto* row = new QHBoxLayout;
    label_ = line(QStringLiteral("inactivity-label"), TextRole::Text, this);
    choices_ = new QComboBox(this);
    choices_->setObjectName(QStringLiteral("inactivity-setting"));
    label_->setBuddy(choices_);
    row->addWidget(label_, 1);
    row->addWidget(choices_);
    body()->addLayout(row);
    note_ = line(QStringLiteral("inactivity-note"), TextRole::Muted, this);
    body()->addWidget(note_);
    // The list's own window: once it closes, what changed while it was open is shown.
    choices_->view()->window()->installEventFilter(this);
    connect(choices_, &QComboBox::activated, this, [this](int index) {
        const int minutes = inactivityChoices().at(index);
        QPointer<DeskClient> client(&client_);
        run_([client, minutes]() -> QCoro::Task<> {
            if (client != nullptr) {
                client->setInactivityMinutes(minutes);
            }
            co_return;
        });
    });
    render();
}

bool InactivitySetting::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide) {
        // After the list has handed over the person's choice.
        QMetaObject::invokeMethod(this, &InactivitySetting::render, Qt::QueuedConnection);
    }
    return Card::eventFilter(watched, event);
}

void InactivitySetting::render() {
    title_->setText(corvane::tr(QStringLiteral("Inactive sessions")));
    label_->setText(corvane::tr(QStringLiteral("End a session after N minutes without remote activity")));
    // An open list is left alone: refilling it would take the person's highlight away, and Return
    // would then choose what was chosen before.
    if (!choices_->view()->isVisible()) {
        const QSignalBlocker quiet(choices_);
        const std::vector<int>& minutes = inactivityChoices();
        const int count = static_cast<int>(minutes.size());
        if (choices_->count() != count) {
            choices_->clear();
            for (int each : minutes) {
                choices_->addItem(QString(), each);
            }
        }
        for (int at = 0; at < count; ++at) {
            const QString label = corvane::tr(inactivityLabel(minutes[at]));
            if (choices_->itemText(at) != label) {
                choices_->setItemText(at, label);
            }
        }
        const int chosen = inactivityIndex(client_.inactivityMinutes());
        if (choices_->currentIndex() != chosen) {
            choices_->setCurrentIndex(chosen);
        }
    }
    setReaderName(*choices_,
                  corvane::tr(QStringLiteral("End a session after N minutes without remote activity")));
    note_->setText(corvane::tr(
        QStringLiteral("Off by default. Activity is remote keyboard and mouse, chat, files and clipboard.")));
}

}  // namespace corvane::ui

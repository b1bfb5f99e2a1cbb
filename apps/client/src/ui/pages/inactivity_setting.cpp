#include "ui/pages/inactivity_setting.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "desk/desk_client.h"
#include "locale/language.h"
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

void InactivitySetting::render() {
    title_->setText(corvane::tr(QStringLiteral("Inactive sessions")));
    label_->setText(corvane::tr(QStringLiteral("End a session after N minutes without remote activity")));
    const QSignalBlocker quiet(choices_);
    choices_->clear();
    for (int minutes : inactivityChoices()) {
        choices_->addItem(corvane::tr(inactivityLabel(minutes)), minutes);
    }
    choices_->setCurrentIndex(inactivityIndex(client_.inactivityMinutes()));
    choices_->setAccessibleName(
        corvane::tr(QStringLiteral("End a session after N minutes without remote activity")));
    note_->setText(corvane::tr(
        QStringLiteral("Off by default. Activity is remote keyboard and mouse, chat, files and clipboard.")));
}

}  // namespace corvane::ui

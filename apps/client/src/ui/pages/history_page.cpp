#include "ui/pages/history_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "desk/desk_client.h"
#include "locale/language.h"
#include "ui/elements/card.h"
#include "ui/pages/history_entry.h"
#include "ui/pages/settings_rows.h"
#include "ui/shell/shell_state.h"

namespace corvane::ui {

HistoryPage::HistoryPage(ShellState& state, QWidget* parent)
    : PageFrame(QStringLiteral("Session history"),
                QStringLiteral("Your recent connection requests and sessions."), parent),
      state_(state) {
    connect(&state_, &ShellState::rebuild, this, &HistoryPage::render);
    render();
}

void HistoryPage::render() {
    const DeskClient& hub = state_.hub();
    const bool canConnect = hub.online() && !hub.session().has_value();
    show(hub.history(), hub.deviceId(), canConnect);
}

void HistoryPage::show(const nlohmann::ordered_json& history, const QString& deviceId, bool canConnect) {
    const QString key = QString::fromStdString(history.dump()) + deviceId +
                        QStringLiteral("|%1|").arg(canConnect) + appLanguage();
    if (key == shownKey_) {
        return;
    }
    shownKey_ = key;
    delete list_;
    list_ = new QWidget(this);
    list_->setObjectName(QStringLiteral("history-list"));
    auto* column = new QVBoxLayout(list_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    content()->addWidget(list_);
    int shown = 0;
    std::function<void(QString, bool)> onConnect;
    if (canConnect) {
        onConnect = [this](QString deskId, bool unattended) { state_.connectTo(deskId, unattended); };
    }
    if (history.is_array()) {
        for (const auto& entry : history) {
            if (!entry.is_object()) {
                continue;
            }
            column->addWidget(new HistoryEntry(historyRow(entry, deviceId, canConnect), onConnect, list_));
            ++shown;
        }
    }
    if (shown == 0) {
        auto* empty = new Card(QStringLiteral("history-empty"), list_);
        auto* title = panelTitle(QStringLiteral("history-empty-title"), empty);
        title->setText(corvane::tr(QStringLiteral("No sessions yet")));
        auto* text = line(QStringLiteral("history-empty-text"), TextRole::Muted, empty);
        text->setText(corvane::tr(QStringLiteral("Completed and declined sessions will appear here.")));
        empty->body()->addWidget(title);
        empty->body()->addWidget(text);
        column->addWidget(empty);
    }
}

}  // namespace corvane::ui

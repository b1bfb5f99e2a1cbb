#include "ui/pages/devices_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "desk/desk_client.h"
#include "locale/language.h"
#include "theme/palette.h"
#include "ui/elements/buttons.h"
#include "ui/elements/card.h"
#include "ui/elements/line_icons.h"
#include "ui/elements/reader_text.h"
#include "ui/host/dialog_wait.h"
#include "ui/pages/devices_view.h"
#include "ui/pages/remove_desk_dialog.h"
#include "ui/pages/save_desk_dialog.h"
#include "ui/pages/settings_rows.h"
#include "ui/shell/shell_state.h"
#include "ui/wake/wake_desk_action.h"

namespace corvane::ui {

namespace {

DevicesFacts factsOf(const DeskClient& hub) {
    return {.online = hub.online(), .inSession = hub.session().has_value(), .requesting = hub.requesting()};
}

// The account desk behind a saved entry, when the entry gets a wake action.
std::optional<AccountDevice> wakeDeviceOf(const DeskClient& hub, const std::optional<WakeAccess>& wake,
                                          const QString& publicId) {
    if (!wake) {
        return std::nullopt;
    }
    const auto device = hub.accountDeskById(publicId);
    if (!device || !WakeDeskAction::shows(*wake, wakeFactsOf(hub), *device)) {
        return std::nullopt;
    }
    return device;
}

QLabel* statusDot(DeskStatus status, QWidget* parent) {
    auto* dot = new QLabel(parent);
    dot->setFixedSize(8, 8);
    const Palette& p = corvane::palette();
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;")
                           .arg((status == DeskStatus::Online ? p.green : p.muted).name()));
    return dot;
}

}  // namespace

DevicesPage::DevicesPage(ShellState& state, QWidget* parent)
    : PageFrame(
          QStringLiteral("Your devices"),
          QStringLiteral(
              "Saved desk IDs are shortcuts. Attended connections still need approval at the other desk."),
          parent),
      state_(state) {
    save_ = makeButton(ButtonKind::Filled, QString(), QStringLiteral("devices-save"), this,
                       lineIcon(LineIcon::BookmarkAdd, corvane::palette().onAccent));
    content()->addWidget(save_, 0, Qt::AlignLeft);
    connect(save_, &QPushButton::clicked, this, [this] { saveDialog(); });
    connect(&state_, &ShellState::rebuild, this, &DevicesPage::render);
    render();
}

void DevicesPage::setWakeOnLan(WakeAccess access) {
    wake_ = std::move(access);
    shownKey_.clear();
    render();
}

void DevicesPage::render() {
    const DeskClient& hub = state_.hub();
    const DevicesFacts facts = factsOf(hub);
    show(hub.addressBook(), facts);
}

void DevicesPage::show(const nlohmann::ordered_json& book, const DevicesFacts& facts) {
    setButtonText(*save_, corvane::tr(QStringLiteral("Save a desk")));
    save_->setEnabled(canSaveDesk(facts));
    const QString key =
        QString::fromStdString(book.dump()) +
        QStringLiteral("|%1%2%3|").arg(facts.online).arg(facts.inSession).arg(facts.requesting) +
        appLanguage() + wakeKey(book);
    if (key == shownKey_) {
        renderWakeActions();
        return;
    }
    shownKey_ = key;
    wakeActions_.clear();
    delete list_;
    list_ = new QWidget(this);
    list_->setObjectName(QStringLiteral("devices-list"));
    auto* column = new QVBoxLayout(list_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    content()->addWidget(list_);
    if (!book.is_array() || book.empty()) {
        auto* empty = new Card(QStringLiteral("devices-empty"), list_);
        auto* title = panelTitle(QStringLiteral("devices-empty-title"), empty);
        title->setText(corvane::tr(QStringLiteral("No saved desks yet")));
        auto* text = line(QStringLiteral("devices-empty-text"), TextRole::Muted, empty);
        text->setText(corvane::tr(QStringLiteral("Save a desk ID to reconnect more easily.")));
        empty->body()->addWidget(title);
        empty->body()->addWidget(text);
        column->addWidget(empty);
        return;
    }
    for (const auto& entry : book) {
        if (!entry.is_object()) {
            continue;
        }
        const SavedDeskRow row = savedDeskRow(entry, facts);
        auto* card = new Card(QStringLiteral("saved-desk-") + row.publicId, list_);
        auto* name = new QLabel(row.name, card);
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        setTextRole(*name, TextRole::Text);
        auto* deskId = line(QStringLiteral("saved-desk-id-") + row.publicId, TextRole::Muted, card);
        deskId->setText(row.deskId);
        card->body()->addWidget(name);
        card->body()->addWidget(deskId);
        if (row.status != DeskStatus::Unknown) {
            auto* status = new QWidget(card);
            status->setObjectName(QStringLiteral("entry-status-") + row.publicId);
            auto* statusRow = new QHBoxLayout(status);
            statusRow->setContentsMargins(0, 0, 0, 0);
            statusRow->addWidget(statusDot(row.status, status));
            auto* word = line(QStringLiteral("entry-status-text-") + row.publicId, TextRole::Muted, status);
            word->setText(corvane::tr(row.status == DeskStatus::Online ? QStringLiteral("Online")
                                                                       : QStringLiteral("Offline")));
            statusRow->addWidget(word);
            statusRow->addStretch();
            card->body()->addWidget(status);
        }
        auto* buttons = new QHBoxLayout;
        const auto add = [&](const QString& text, const QString& key, LineIcon icon, bool enabled,
                             std::function<void()> action) {
            auto* button =
                makeButton(ButtonKind::Text, corvane::tr(text), key + QLatin1Char('-') + row.publicId, card,
                           lineIcon(icon, corvane::palette().accent));
            setReaderName(*button, corvane::tr(text) + QStringLiteral(" — ") + row.name);
            button->setEnabled(enabled);
            connect(button, &QPushButton::clicked, this, action);
            buttons->addWidget(button);
        };
        const QString publicId = row.publicId;
        add(QStringLiteral("Connect"), QStringLiteral("entry-connect"), LineIcon::Connect, row.canConnect,
            [this, publicId] { state_.connectTo(publicId, false); });
        add(QStringLiteral("Unattended"), QStringLiteral("entry-unattended"), LineIcon::Key, row.canConnect,
            [this, publicId] { state_.connectTo(publicId, true); });
        if (const auto device = wakeDeviceOf(state_.hub(), wake_, row.publicId)) {
            QPointer<DevicesPage> self(this);
            auto* wake = new WakeDeskAction(
                *wake_, state_.runAction(), *device,
                [self, publicId]() -> QCoro::Task<> {
                    if (self != nullptr) {
                        co_await self->state_.connectTo(publicId, false);
                    }
                },
                card);
            buttons->addWidget(wake, 0, Qt::AlignTop);
            wakeActions_.append({publicId, wake});
        }
        add(QStringLiteral("Rename"), QStringLiteral("entry-rename"), LineIcon::Rename, row.canEdit,
            [this, entry] { saveDialog(entry); });
        add(QStringLiteral("Remove"), QStringLiteral("entry-remove"), LineIcon::Trash, row.canEdit,
            [this, entry] { removeDesk(entry); });
        buttons->addStretch();
        card->body()->addLayout(buttons);
        column->addWidget(card);
    }
    renderWakeActions();
}

QString DevicesPage::wakeKey(const nlohmann::ordered_json& book) const {
    QString key;
    if (!book.is_array()) {
        return key;
    }
    for (const auto& entry : book) {
        if (entry.is_object()) {
            const auto device = wakeDeviceOf(state_.hub(), wake_, savedDeskRow(entry, {}).publicId);
            key += device ? QStringLiteral("|w:") + device->deviceId : QStringLiteral("|-");
        }
    }
    return key;
}

void DevicesPage::renderWakeActions() {
    const DeskClient& hub = state_.hub();
    for (const auto& [publicId, action] : wakeActions_) {
        if (const auto device = hub.accountDeskById(publicId)) {
            action->render(wakeFactsOf(hub), *device);
        }
    }
}

void DevicesPage::saveDialog(const nlohmann::ordered_json& entry) {
    DeskClient& hub = state_.hub();
    const SavedDeskRow row = savedDeskRow(entry, {});
    QPointer<DeskClient> client(&hub);
    SaveDeskDialog::OnSave onSave;
    if (row.id.isEmpty()) {
        onSave = [client](QString deskId, QString name) -> QCoro::Task<> {
            if (client != nullptr) {
                co_await client->saveDevice(deskId, name);
            }
        };
    } else {
        onSave = [client, id = row.id](QString deskId, QString name) -> QCoro::Task<> {
            if (client != nullptr) {
                co_await client->updateDevice(id, deskId, name);
            }
        };
    }
    auto* dialog = new SaveDeskDialog(onSave, row.id, row.name, row.publicId, hub.publicId(),
                                      hub.addressBook(), window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    openAndWait(dialog);
}

void DevicesPage::removeDesk(const nlohmann::ordered_json& entry) {
    const SavedDeskRow row = savedDeskRow(entry, {});
    auto* dialog = new RemoveDeskDialog(row.name, row.deskId, kRemoveArmDelay, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<DevicesPage> self(this);
    QPointer<DeskClient> client(&state_.hub());
    connect(dialog, &QDialog::finished, this, [self, client, id = row.id](int result) {
        if (result != 1 || self == nullptr || !self->window()->isVisible()) {
            return;
        }
        self->state_.run([client, id]() -> QCoro::Task<> {
            if (client != nullptr) {
                co_await client->removeDevice(id);
            }
        });
    });
    openAndWait(dialog);
}

}  // namespace corvane::ui

#include "ui/pages/this_desk_settings.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "desk/desk_client.h"
#include "locale/language.h"
#include "ui/elements/buttons.h"
#include "ui/elements/reader_text.h"
#include "ui/pages/server_dialog.h"
#include "ui/shell/shell_state.h"
#include "unattended/device_identity.h"
#include "update/update_glue.h"
#include "wire/names.h"
#include "wire/user_message.h"

namespace corvane::ui {

namespace {

QLineEdit* field(const QString& key, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(key);
    return edit;
}

}  // namespace

ThisDeskSettings::ThisDeskSettings(ShellState& state, AutoUpdateWords autoUpdateWords, QWidget* parent)
    : Card(QStringLiteral("settings-this-desk"), parent),
      state_(state),
      autoUpdateWords_(std::move(autoUpdateWords)) {
    QVBoxLayout& layout = *body();
    title_ = panelTitle(QStringLiteral("settings-this-desk-title"), this);
    layout.addWidget(title_);

    nameLabel_ = line(QStringLiteral("desk-name-label"), TextRole::Text, this);
    name_ = field(QStringLiteral("desk-name"), this);
    name_->setMaxLength(80);
    nameLabel_->setBuddy(name_);
    nameHelper_ = line(QStringLiteral("desk-name-helper"), TextRole::Muted, this);
    nameError_ = line(QStringLiteral("desk-name-error"), TextRole::Danger, this);
    save_ =
        makeButton(ButtonKind::Filled, QStringLiteral("Save name"), QStringLiteral("save-desk-name"), this);
    for (QWidget* widget : std::initializer_list<QWidget*>{nameLabel_, name_, nameHelper_, nameError_}) {
        layout.addWidget(widget);
    }
    layout.addWidget(save_, 0, Qt::AlignLeft);
    connect(name_, &QLineEdit::textEdited, this, &ThisDeskSettings::nameEdited);
    connect(name_, &QLineEdit::returnPressed, this, &ThisDeskSettings::saveName);
    connect(save_, &QPushButton::clicked, this, &ThisDeskSettings::saveName);

    serverLabel_ = line(QStringLiteral("control-server-label"), TextRole::Text, this);
    server_ = field(QStringLiteral("control-server"), this);
    serverLabel_->setBuddy(server_);
    serverHelper_ = line(QStringLiteral("control-server-helper"), TextRole::Muted, this);
    layout.addWidget(serverLabel_);
    auto* serverRow = new QHBoxLayout;
    serverRow->addWidget(server_, 1);
    changeServer_ = makeButton(ButtonKind::Outlined, QStringLiteral("Change"),
                               QStringLiteral("control-server-change"), this);
    serverRow->addWidget(changeServer_);
    layout.addLayout(serverRow);
    connect(changeServer_, &QPushButton::clicked, this, &ThisDeskSettings::changeServer);
    layout.addWidget(serverHelper_);
    connect(server_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!state_.hub().online()) {
            state_.hub().setEndpoint(text);
        }
    });

    webOriginLabel_ = line(QStringLiteral("web-origin-label"), TextRole::Text, this);
    webOriginLabel_->setText(QStringLiteral("Web console"));
    webOrigin_ = field(QStringLiteral("web-origin"), this);
    setReaderName(*webOrigin_, QStringLiteral("Web console"));
    webOrigin_->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoPredictiveText);
    webOriginLabel_->setBuddy(webOrigin_);
    webOriginError_ = line(QStringLiteral("web-origin-error"), TextRole::Danger, this);
    webOriginError_->hide();
    layout.addWidget(webOriginLabel_);
    layout.addWidget(webOrigin_);
    layout.addWidget(webOriginError_);
    connect(webOrigin_, &QLineEdit::textEdited, this, &ThisDeskSettings::webOriginEdited);

    storageNote_ = line(QStringLiteral("secure-storage-note"), TextRole::Muted, this);
    storageNote_->setText(QStringLiteral("Device credentials are stored using platform secure storage."));
    layout.addWidget(storageNote_);
    fingerprintLabel_ = line(QStringLiteral("identity-fingerprint-label"), TextRole::Text, this);
    fingerprintLabel_->setText(QStringLiteral("This device's identity fingerprint"));
    fingerprint_ = line(QStringLiteral("identity-fingerprint"), TextRole::Muted, this);
    fingerprint_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    fingerprint_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout.addWidget(fingerprintLabel_);
    layout.addWidget(fingerprint_);

    relay_ = addSwitchRow(layout, QStringLiteral("relay-only-switch"), this);
    connect(relay_.toggle, &QCheckBox::toggled, this, [this](bool on) {
        if (on != state_.hub().relayOnly()) {
            state_.hub().setRelayOnly(on);
        }
    });
    autoUpdate_ = addSwitchRow(layout, QStringLiteral("auto-update-switch"), this);
    connect(autoUpdate_.toggle, &QCheckBox::toggled, this, [this](bool on) {
        if (on != state_.hub().updates().autoInstall()) {
            state_.hub().updates().setAutoInstallUpdates(on);
        }
    });
    render();
}

void ThisDeskSettings::nameEdited(const QString& text) {
    edit_.draft = text;
    edit_.saveError.reset();
    DeskClient& hub = state_.hub();
    if (const auto name = offlineNameTakes(text, hub.online())) {
        // Taken at once while offline, and stored so the next start keeps it: renaming an offline
        // desk asks nothing of the service, which hears the name the next time this desk goes
        // online.
        QPointer<DeskClient> client(&hub);
        state_.run([client, name = *name]() -> QCoro::Task<> {
            if (client != nullptr && !client->online()) {
                co_await client->rename(name);
            }
        });
    }
    render();
}

void ThisDeskSettings::saveName() {
    DeskClient& hub = state_.hub();
    if (!hub.online() || !edit_.draft || nameError(*edit_.draft) || edit_.saving) {
        return;
    }
    edit_.saving = true;
    render();
    QPointer<ThisDeskSettings> self(this);
    QPointer<DeskClient> client(&hub);
    const QString wanted = *edit_.draft;
    [](QPointer<ThisDeskSettings> self, QPointer<DeskClient> client, QString wanted) -> QCoro::Task<> {
        std::optional<QString> failure;
        try {
            co_await client->rename(wanted);
        } catch (const std::exception& error) {
            failure = userMessage(error);
        }
        if (self == nullptr) {
            co_return;
        }
        if (failure) {
            self->edit_.saveError = failure;
        } else {
            self->edit_.draft.reset();
            self->edit_.saveError.reset();
            if (client != nullptr) {
                self->name_->setText(client->deviceName());
            }
            self->state_.snack(QStringLiteral("Desk name updated."));
        }
        self->edit_.saving = false;
        self->render();
    }(self, client, wanted);
}

void ThisDeskSettings::changeServer() {
    QPointer<ThisDeskSettings> self(this);
    QPointer<DeskClient> client(&state_.hub());
    state_.run([self, client]() -> QCoro::Task<> {
        if (self == nullptr || client == nullptr) {
            co_return;
        }
        const auto address = co_await showServerDialog(self->window(), client->endpoint());
        if (address && self != nullptr && client != nullptr) {
            client->useEndpoint(*address);
            self->server_->setText(client->endpoint());
        }
    });
}

void ThisDeskSettings::webOriginEdited(const QString& text) {
    QString refusal;
    try {
        state_.hub().setWebOrigin(text);
    } catch (const std::exception& error) {
        refusal = userMessage(error);  // the address in force stays as it was
    }
    webOriginError_->setText(refusal);
    setReaderName(*webOriginError_, refusal);
    webOriginError_->setVisible(!refusal.isEmpty());
}

void ThisDeskSettings::render() {
    DeskClient& hub = state_.hub();
    title_->setText(corvane::tr(QStringLiteral("This desk")));
    nameLabel_->setText(QStringLiteral("Desk name"));
    if (!edit_.draft && name_->text() != hub.deviceName()) {
        name_->setText(hub.deviceName());
    }
    setReaderName(*name_, QStringLiteral("Desk name"));
    const DeskNameRow row = deskNameRow(edit_, hub.online(), hub.deviceName());
    nameHelper_->setText(row.helper);
    nameError_->setText(row.error.value_or(QString()));
    nameError_->setVisible(row.error.has_value());
    setButtonText(*save_, row.saveText);
    save_->setVisible(row.saveShown);
    save_->setEnabled(row.saveEnabled);

    serverLabel_->setText(corvane::tr(QStringLiteral("Control server")));
    setReaderName(*server_, corvane::tr(QStringLiteral("Control server")));
    if (server_->text() != hub.endpoint() && !server_->hasFocus()) {
        server_->setText(hub.endpoint());
    }
    server_->setReadOnly(hub.online());
    server_->setEnabled(!hub.online());
    setReaderName(*changeServer_, QStringLiteral("Change the control server"));
    changeServer_->setEnabled(!hub.online() && !hub.connecting());
    serverHelper_->setText(controlServerHelper(hub.online()));

    const bool accounts = hub.accountsOn();
    webOriginLabel_->setVisible(accounts);
    webOrigin_->setVisible(accounts);
    webOriginError_->setVisible(accounts && !webOriginError_->text().isEmpty());
    // Empty means the address that follows from the control server, shown as the hint.
    webOrigin_->setPlaceholderText(hub.derivedWebOrigin());
    if (!webOrigin_->hasFocus() && webOriginError_->text().isEmpty() &&
        webOrigin_->text() != hub.configuredWebOrigin()) {
        webOrigin_->setText(hub.configuredWebOrigin());
    }

    const unattended::DeviceIdentity* identity = hub.deviceIdentity();
    fingerprint_->setText(
        fingerprintText(identity != nullptr ? identity->fingerprint() : QString(), hub.identityProblem()));
    setReaderName(*fingerprint_, fingerprint_->text());

    setSwitchTexts(
        relay_, corvane::tr(QStringLiteral("Relay-only connections (testing)")),
        QStringLiteral("Forces media through the service's TURN relay and fails if none is configured. "
                       "Off: direct first, relay fallback."));
    {
        const QSignalBlocker quiet(relay_.toggle);
        relay_.toggle->setChecked(hub.relayOnly());
    }
    relay_.toggle->setEnabled(relayOnlyEnabled(hub.session().has_value(), hub.pending()));

    const auto words = autoUpdateWords_ ? autoUpdateWords_() : std::nullopt;
    const bool updates = words && hub.updates().canUpdateInApp();
    autoUpdate_.toggle->setVisible(updates);
    autoUpdate_.subtitle->setVisible(updates);
    if (updates) {
        setSwitchTexts(autoUpdate_, words->first, words->second);
        const QSignalBlocker quiet(autoUpdate_.toggle);
        autoUpdate_.toggle->setChecked(hub.updates().autoInstall());
    }
}

}  // namespace corvane::ui

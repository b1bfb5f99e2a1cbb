#include "ui/pages/privacy_settings_panel.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "locale/language.h"
#include "presence/presence_sync.h"
#include "settings/app_settings.h"
#include "settings/default_folders.h"
#include "ui/elements/buttons.h"
#include "ui/elements/reader_text.h"

namespace corvane::ui {

namespace {

QLabel* section(const QString& key, QWidget* parent) {
    auto* label = line(key, TextRole::Text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QString pickFolder(QWidget* parent, const QString& start) {
    QFileDialog dialog(parent, QString(), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, corvane::tr(QStringLiteral("Use this folder")));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
}

}  // namespace

PrivacySettingsPanel::PrivacySettingsPanel(AppSettings& settings, PresenceSync& presence,
                                           std::function<void()> checkPresence, RunAction run,
                                           QWidget* parent)
    : Card(QStringLiteral("settings-privacy"), parent),
      settings_(settings),
      presence_(presence),
      checkPresence_(std::move(checkPresence)),
      run_(std::move(run)),
      picker_(pickFolder) {
    const UserFolders folders = standardUserFolders();
    defaultCapture_ = defaultCaptureFolder(folders);
    defaultChat_ = defaultChatFolder(folders);

    QVBoxLayout& layout = *body();
    title_ = panelTitle(QStringLiteral("settings-privacy-title"), this);
    layout.addWidget(title_);
    screenshotsSection_ = section(QStringLiteral("settings-screenshots-section"), this);
    layout.addWidget(screenshotsSection_);
    screenshots_ = addSwitchRow(layout, QStringLiteral("settings-screenshots"), this);
    connect(screenshots_.toggle, &QCheckBox::toggled, this,
            [this](bool on) { change([on](AppSettings& s) { s.update({.screenshots = on}); }); });
    captureFolder_ = addFolderRow(QStringLiteral("settings-capture-folder"));
    connect(captureFolder_.reset, &QPushButton::clicked, this,
            [this] { change([](AppSettings& s) { s.update({.clearCaptureFolder = true}); }); });
    connect(captureFolder_.choose, &QPushButton::clicked, this, [this] {
        const QString chosen = picker_(this, settings_.captureFolder().value_or(defaultCapture_));
        if (!chosen.isEmpty()) {
            change([chosen](AppSettings& s) { s.update({.captureFolder = chosen}); });
        }
    });
    recordingNote_ = line(QStringLiteral("settings-recording-note"), TextRole::Muted, this);
    layout.addWidget(recordingNote_);

    onlineSection_ = section(QStringLiteral("settings-online-section"), this);
    layout.addWidget(onlineSection_);
    showOnline_ = addSwitchRow(layout, QStringLiteral("settings-show-online"), this);
    connect(showOnline_.toggle, &QCheckBox::toggled, this, [this](bool on) {
        change([on](AppSettings& s) { s.update({.showOnline = on}); });
        checkPresence_();
    });
    presenceNote_ = line(QStringLiteral("settings-presence-note"), TextRole::Warning, this);
    layout.addWidget(presenceNote_);

    chatSection_ = section(QStringLiteral("settings-chat-section"), this);
    layout.addWidget(chatSection_);
    keepChat_ = addSwitchRow(layout, QStringLiteral("settings-keep-chat"), this);
    connect(keepChat_.toggle, &QCheckBox::toggled, this,
            [this](bool on) { change([on](AppSettings& s) { s.update({.keepChat = on}); }); });
    chatFolder_ = addFolderRow(QStringLiteral("settings-chat-folder"));
    connect(chatFolder_.reset, &QPushButton::clicked, this,
            [this] { change([](AppSettings& s) { s.update({.clearChatFolder = true}); }); });
    connect(chatFolder_.choose, &QPushButton::clicked, this, [this] {
        const QString chosen = picker_(this, settings_.chatFolder().value_or(defaultChat_));
        if (!chosen.isEmpty()) {
            change([chosen](AppSettings& s) { s.update({.chatFolder = chosen}); });
        }
    });
    connect(&presence_, &PresenceSync::changed, this, &PrivacySettingsPanel::render);
    render();
}

PrivacySettingsPanel::FolderRow PrivacySettingsPanel::addFolderRow(const QString& key) {
    FolderRow row{line(key, TextRole::Muted, this),
                  makeButton(ButtonKind::Outlined, QString(), key + QStringLiteral("-choose"), this),
                  makeButton(ButtonKind::Text, QString(), key + QStringLiteral("-reset"), this)};
    row.path->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    row.path->setMaximumWidth(520);
    row.path->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    body()->addWidget(row.path);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(row.choose);
    buttons->addWidget(row.reset);
    buttons->addStretch();
    body()->addLayout(buttons);
    return row;
}

void PrivacySettingsPanel::renderFolder(const FolderRow& row, const std::optional<QString>& folder,
                                        const QString& fallback) {
    const QString shown =
        folder ? *folder
               : corvane::tr(QStringLiteral("{path} (default)"),
                             {{QStringLiteral("path"), fallback.isEmpty() ? QStringLiteral("…") : fallback}});
    row.path->setText(shown);
    setReaderName(*row.path, shown);
    setButtonText(*row.choose, corvane::tr(QStringLiteral("Choose folder")));
    setButtonText(*row.reset, corvane::tr(QStringLiteral("Use the default")));
    row.reset->setVisible(folder.has_value());
}

void PrivacySettingsPanel::change(std::function<void(AppSettings&)> apply) {
    QPointer<AppSettings> settings(&settings_);
    run_([settings, apply]() -> QCoro::Task<> {
        if (settings != nullptr) {
            apply(*settings);
        }
        co_return;
    });
}

void PrivacySettingsPanel::render() {
    title_->setText(corvane::tr(QStringLiteral("Security & privacy")));
    screenshotsSection_->setText(corvane::tr(QStringLiteral("Screenshots & recording")));
    setSwitchTexts(
        screenshots_, corvane::tr(QStringLiteral("Screenshot button in my session toolbar")),
        corvane::tr(QStringLiteral(
            "Your own button when you view another desk: it saves a PNG of the remote screen to this "
            "folder. It does not stop a desk that views this one from taking screenshots.")));
    for (const auto& [toggle, on] : {std::pair{screenshots_.toggle, settings_.screenshots()},
                                     std::pair{showOnline_.toggle, settings_.showOnline()},
                                     std::pair{keepChat_.toggle, settings_.keepChat()}}) {
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(on);
    }
    renderFolder(captureFolder_, settings_.captureFolder(), defaultCapture_);
    recordingNote_->setText(corvane::tr(QStringLiteral(
        "Recording sessions is not available in the Corvane app yet: it cannot record on this Linux "
        "desktop. The web console can record a session; a host on the current Corvane is told while it "
        "does, desktop apps 1.0.2 and earlier are not.")));
    onlineSection_->setText(corvane::tr(QStringLiteral("Online status")));
    setSwitchTexts(
        showOnline_, corvane::tr(QStringLiteral("Show this desk as online to others")),
        corvane::tr(QStringLiteral(
            "Desks you have had a session with, and your account's other desks, see in their Devices "
            "list whether this desk is online. Off: they see no status there; your account's own list "
            "of its devices still shows it. Requests by ID still reach you.")));
    const QString presence = presenceStateText(presence_.state());
    presenceNote_->setText(presence);
    presenceNote_->setVisible(!presence.isEmpty());
    chatSection_->setText(corvane::tr(QStringLiteral("Chat history")));
    setSwitchTexts(
        keepChat_, corvane::tr(QStringLiteral("Keep chat history")),
        corvane::tr(QStringLiteral(
            "Off: a session's chat is gone when the session closes. On: each session's chat is "
            "written, as it happens, to a text file in this folder (never sent to the service):")));
    renderFolder(chatFolder_, settings_.chatFolder(), defaultChat_);
}

}  // namespace corvane::ui

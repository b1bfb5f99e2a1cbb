#include "ui/pages/general_settings_panel.h"

#include <QComboBox>
#include <QCompleter>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "locale/language.h"
#include "locale/time_zone.h"
#include "settings/app_settings.h"
#include "ui/elements/reader_text.h"
#include "ui/elements/segment_choice.h"
#include "ui/pages/settings_rows.h"

namespace corvane::ui {

namespace {

const AppTheme kThemes[] = {AppTheme::System, AppTheme::Dark, AppTheme::Light};

}  // namespace

GeneralSettingsPanel::GeneralSettingsPanel(AppSettings& settings, RunAction run, QWidget* parent)
    : Card(QStringLiteral("settings-general"), parent), settings_(settings), run_(std::move(run)) {
    QVBoxLayout& layout = *body();
    title_ = panelTitle(QStringLiteral("settings-general-title"), this);
    layout.addWidget(title_);

    themeLabel_ = line(QStringLiteral("settings-theme-label"), TextRole::Text, this);
    layout.addWidget(themeLabel_);
    auto* segments = new QWidget(this);
    segments->setObjectName(QStringLiteral("settings-theme"));
    auto* row = new QHBoxLayout(segments);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    themes_ = new SegmentChoice(this);
    for (AppTheme theme : kThemes) {
        auto* segment = new QPushButton(segments);
        segment->setObjectName(QStringLiteral("settings-theme-") + themeName(theme));
        segment->setProperty("kind", QStringLiteral("outlined"));
        themes_->add(segment);
        segments_ << segment;
        row->addWidget(segment);
    }
    row->addStretch();
    layout.addWidget(segments);
    connect(themes_, &SegmentChoice::chosen, this, [this](int index) {
        if (kThemes[index] == settings_.theme()) {
            return;
        }
        SettingsUpdate change;
        change.theme = kThemes[index];
        AppSettings* settings = &settings_;
        run_([settings, change]() -> QCoro::Task<> {
            settings->update(change);
            co_return;
        });
    });
    themeNote_ = line(QStringLiteral("settings-theme-note"), TextRole::Muted, this);
    layout.addWidget(themeNote_);

    languageLabel_ = line(QStringLiteral("settings-language-label"), TextRole::Text, this);
    language_ = new QComboBox(this);
    language_->setObjectName(QStringLiteral("settings-language"));
    languageLabel_->setBuddy(language_);
    for (const auto& [code, name] : supportedLanguages()) {
        language_->addItem(name, code);
    }
    layout.addWidget(languageLabel_);
    layout.addWidget(language_, 0, Qt::AlignLeft);
    connect(language_, &QComboBox::activated, this, [this](int index) {
        SettingsUpdate change;
        change.language = language_->itemData(index).toString();
        AppSettings* settings = &settings_;
        run_([settings, change]() -> QCoro::Task<> {
            settings->update(change);
            co_return;
        });
    });
    languageNote_ = line(QStringLiteral("settings-language-note"), TextRole::Muted, this);
    layout.addWidget(languageNote_);

    zoneLabel_ = line(QStringLiteral("settings-zone-label"), TextRole::Text, this);
    zone_ = new QComboBox(this);
    zone_->setObjectName(QStringLiteral("settings-zone"));
    zone_->setEditable(true);
    zone_->setInsertPolicy(QComboBox::NoInsert);
    zone_->setMaxVisibleItems(12);
    zone_->completer()->setFilterMode(Qt::MatchContains);
    zone_->completer()->setCompletionMode(QCompleter::PopupCompletion);
    zoneLabel_->setBuddy(zone_);
    zone_->addItem(QString(), QStringLiteral("auto"));
    for (const QString& name : zoneNames()) {
        zone_->addItem(name, name);
    }
    layout.addWidget(zoneLabel_);
    layout.addWidget(zone_);
    connect(zone_, &QComboBox::activated, this, [this](int index) {
        SettingsUpdate change;
        change.timeZone = zone_->itemData(index).toString();
        AppSettings* settings = &settings_;
        run_([settings, change]() -> QCoro::Task<> {
            settings->update(change);
            co_return;
        });
    });
    zoneNow_ = line(QStringLiteral("settings-zone-now"), TextRole::Muted, this);
    layout.addWidget(zoneNow_);
    render();
}

void GeneralSettingsPanel::render() {
    title_->setText(corvane::tr(QStringLiteral("General")));
    themeLabel_->setText(corvane::tr(QStringLiteral("Theme")));
    const QString names[] = {QStringLiteral("System"), QStringLiteral("Dark"), QStringLiteral("Light")};
    for (int i = 0; i < segments_.size(); ++i) {
        segments_[i]->setText(corvane::tr(names[i]));
        setReaderName(*segments_[i],
                      corvane::tr(QStringLiteral("Theme")) + QStringLiteral(": ") + corvane::tr(names[i]));
        const bool chosen = kThemes[i] == settings_.theme();
        if (chosen) {
            themes_->show(i);
        }
        // The chosen segment is drawn filled.
        segments_[i]->setProperty("kind", chosen ? QStringLiteral("filled") : QStringLiteral("outlined"));
        segments_[i]->setProperty(
            "textRole", QString::fromLatin1(roleName(chosen ? TextRole::OnAccent : TextRole::Accent)));
        segments_[i]->style()->unpolish(segments_[i]);
        segments_[i]->style()->polish(segments_[i]);
    }
    themeNote_->setText(corvane::tr(QStringLiteral("System follows this device’s light or dark mode.")));
    languageLabel_->setText(corvane::tr(QStringLiteral("Language")));
    setReaderName(*language_, corvane::tr(QStringLiteral("Language")));
    {
        const QSignalBlocker quiet(language_);
        language_->setCurrentIndex(std::max(0, language_->findData(settings_.language())));
    }
    languageNote_->setText(corvane::tr(QStringLiteral(
        "Menus, Home, connecting, requests, the session toolbar, Settings and common messages are "
        "translated; other text stays in English.")));
    zoneLabel_->setText(corvane::tr(QStringLiteral("Time zone")));
    setReaderName(*zone_, corvane::tr(QStringLiteral("Time zone")));
    setReaderName(*zone_->lineEdit(), corvane::tr(QStringLiteral("Time zone")));
    {
        const QSignalBlocker quiet(zone_);
        zone_->setItemText(0, corvane::tr(QStringLiteral("Automatic (this device)")));
        zone_->setCurrentIndex(std::max(0, zone_->findData(settings_.timeZone())));
    }
    const QDateTime now = QDateTime::currentDateTime();
    zoneNow_->setText(
        corvane::tr(QStringLiteral("Times in History, chat and saved files use this zone. Now: {time}."),
                    {{QStringLiteral("time"), dateTimeText(now) + QStringLiteral(" · ") + zoneLabel(now)}}));
}

}  // namespace corvane::ui

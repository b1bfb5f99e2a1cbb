#pragma once
// The "General" panel of Settings: theme, language and time zone; every choice goes through
// AppSettings::update.
#include "ui/elements/card.h"
#include "ui/run_action.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace corvane {
class AppSettings;
}

namespace corvane::ui {

class SegmentChoice;

class GeneralSettingsPanel : public Card {
    Q_OBJECT
public:
    GeneralSettingsPanel(AppSettings& settings, RunAction run, QWidget* parent = nullptr);
    void render();

private:
    AppSettings& settings_;
    RunAction run_;
    QLabel* title_;
    QLabel* themeLabel_;
    SegmentChoice* themes_;
    QList<QPushButton*> segments_;
    QLabel* themeNote_;
    QLabel* languageLabel_;
    QComboBox* language_;
    QLabel* languageNote_;
    QLabel* zoneLabel_;
    QComboBox* zone_;
    QLabel* zoneNow_;
};

}  // namespace corvane::ui

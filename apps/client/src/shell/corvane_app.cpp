#include "shell/corvane_app.h"

#include <QLocale>
#include <QMainWindow>

#include "settings/app_settings.h"
#include "shell/desk_shell.h"
#include "theme/app_theme.h"
#include "theme/system_brightness.h"
#include "ui/elements/dialog_opener.h"
#include "ui/elements/scroll_area_accessible.h"
#include "ui/elements/wheel_guard.h"

namespace corvane {

CorvaneApp::CorvaneApp(QMainWindow& window, AppSettings& settings, bool background)
    : QObject(&window), window_(window), settings_(settings), brightness_(new SystemBrightness(this)) {
    // Before any screen is built: the accessibility bridge keeps the interface it first gave a widget.
    ui::installScrollAreaAccessible();
    // Before any button is shown: a dialog a person cancels gives the focus back to the button that
    // opened it, which a screen reader may have pressed without the focus on it.
    ui::watchPresses();
    shell_ = new DeskShell(background);
    // Texts are English and times follow their own fixed formats: English (United States) is the
    // one locale, whatever the desktop's language.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    window_.setWindowTitle(QStringLiteral("Corvane"));
    window_.setCentralWidget(shell_);
    new ui::WheelGuard(this);
    connect(&settings_, &AppSettings::changed, this, &CorvaneApp::build);
    connect(brightness_, &SystemBrightness::changed, this, &CorvaneApp::build);
    if (!settings_.loadingBegun()) {
        settings_.load();
    }
    build();
}

void CorvaneApp::build() {
    // The palette goes on the window, not the application, so the application palette keeps
    // telling the desktop's own brightness.
    const Palette& chosen = choosePalette(settings_.theme(), brightness_->brightness());
    setPalette(chosen);
    window_.setPalette(appColors(chosen));
    window_.setStyleSheet(appStyleSheet(chosen));
    shell_->rebuild();
}

}  // namespace corvane

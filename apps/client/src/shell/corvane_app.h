#pragma once
// The application's root: chooses the palette from the theme setting and the desktop's brightness,
// styles the main window and rebuilds every screen when either changes.
#include <QObject>

class QMainWindow;

namespace corvane {

class AppSettings;
class DeskShell;
class SystemBrightness;

class CorvaneApp : public QObject {
    Q_OBJECT
public:
    CorvaneApp(QMainWindow& window, AppSettings& settings, bool background);
    DeskShell* shell() const { return shell_; }

private:
    void build();

    QMainWindow& window_;
    AppSettings& settings_;
    SystemBrightness* brightness_;
    DeskShell* shell_ = nullptr;
};

}  // namespace corvane

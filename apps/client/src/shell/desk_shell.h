#pragma once
// The main window's content: the header with the brand and the hub's status, the banners, the
// navigation (a rail when wide, a bar at the bottom when narrow), the error line and the page on
// screen, or the session page with its toolbar while a session is shown.
#include <QWidget>
#include <memory>

#include "desk/desk_client.h"

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace corvane {

namespace ui {
class ErrorBanner;
class HomePage;
class Navigation;
class PageFrame;
class SettingsPage;
class SignInView;
class DevicesPage;
class HistoryPage;
class ShellState;
class SessionTabs;
class TabStatusPage;
class SnackBar;
}  // namespace ui

// The widgets of the host's and the session's screens, made by their owners for the hub and
// placed by the frame: each hides or rebuilds itself as its client changes; the frame shows the
// session ones only while the on-screen client's session is live.
struct ShellParts {
    QWidget* announcementBanner = nullptr;  // over the pages, first
    QWidget* updateBanner = nullptr;        // over the pages, after the announcement
    QWidget* updateCard = nullptr;          // the first panel of Home
    QWidget* missedBanner = nullptr;        // over the pages
    QWidget* sessionBanner = nullptr;       // above the page while the session is live
    QWidget* returnBar = nullptr;           // under the banner while the session is live elsewhere
    QWidget* sessionPage = nullptr;         // in place of Home while the session is shown
    QWidget* sessionToolbar = nullptr;      // at the bottom while the session is shown
};

class DeskShell : public QWidget {
    Q_OBJECT
public:
    explicit DeskShell(bool background, QWidget* parent = nullptr);
    ~DeskShell() override;
    bool background() const { return background_; }

    // Creates the shell state, which owns the hub built from `setup`, and starts the hub.
    void start(DeskClientSetup setup);
    // The same without starting the hub (tests and pictures set its state themselves).
    void build(DeskClientSetup setup);
    ui::ShellState* state() const { return state_; }
    ui::SettingsPage* settingsPage() const { return settings_; }
    void setParts(const ShellParts& parts);

    // Rereads texts and colours after a change of language, theme or zone.
    void rebuild();
    // The window is wide from 820 px on.
    static constexpr int kWide = 820;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void placeNavigation();
    // The navigation stands beside or under the pages except while the sign-in view replaces them.
    void showNavigation();
    void placeSnackBar();
    void renderHeader();
    // Asks for another control server and hands it to the hub, which takes it while offline.
    void changeServer();

    bool background_;
    ui::ShellState* state_ = nullptr;
    ShellParts parts_;
    QWidget* content_;
    QLabel* mark_;
    QLabel* brandFirst_;
    QLabel* brandSecond_;
    QLabel* dot_;
    QLabel* status_;
    QVBoxLayout* topBanners_;
    QWidget* rail_;
    QVBoxLayout* column_;
    QVBoxLayout* bottom_;
    ui::Navigation* navigation_;
    ui::ErrorBanner* error_;
    QStackedWidget* pages_;
    ui::HomePage* home_ = nullptr;
    ui::SettingsPage* settings_ = nullptr;
    ui::DevicesPage* devices_ = nullptr;
    ui::HistoryPage* history_ = nullptr;
    ui::SessionTabs* tabs_ = nullptr;
    ui::TabStatusPage* tabPage_ = nullptr;
    ui::SignInView* signIn_ = nullptr;
    bool signInShown_ = false;
    QList<ui::PageFrame*> frames_;
    ui::SnackBar* snack_;
    QWidget* sidePanel_ = nullptr;  // the chat beside the remote view, which snacks leave free
    QString statusText_;
};

}  // namespace corvane

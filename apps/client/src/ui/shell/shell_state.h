#pragma once
// The state of the main window: it owns the hub for its whole life, listens to its `changed` once
// and tells the frame what to re-render; it runs screen actions so their failures reach the person
// (`run`), keeps the page on screen, the connect panel's input and the notices.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>

#include "desk/desk_client.h"
#include "input/host_window_tracker.h"
#include "ui/run_action.h"
#include "ui/shell/announcements.h"

namespace corvane::ui {

// A notice at the bottom of the window.
struct Snack {
    QString text;
    QString key = QStringLiteral("snack-text");
    std::optional<QString> action;
    std::function<void()> onAction;
    int milliseconds = 4000;
    bool closeButton = true;
    // Counted as belonging to the session on screen (closed when that session changes).
    bool session = false;
};

class ShellState : public QObject {
    Q_OBJECT
public:
    explicit ShellState(DeskClientSetup setup, QObject* parent = nullptr);
    ~ShellState() override;

    DeskClient& hub() { return *hub_; }
    // The client on screen: the selected session tab's, else the hub.
    DeskClient& client() { return tab_ != nullptr ? *tab_ : *hub_; }
    std::optional<QString> sessionOnScreen();

    // Starts the hub (stored settings, account, connect rule) without waiting for it.
    void start();
    // Runs the screen action; a failure becomes the toolbar notice on the controller's session
    // page, else a 4 s snack bar.
    void run(std::function<QCoro::Task<>()> action);
    RunAction runAction();

    // The session tab on screen: none for the hub's tab.
    DeskClient* tab() const { return tab_; }
    // The last switch of tabs was made by the window itself.
    bool tabSwitchedByItself() const { return tabAuto_; }
    // Shows the tab of client (none or a client that is no tab any more: the hub's); automatic:
    // the window switches by itself, so prompts do not take the keyboard.
    void showTab(DeskClient* client, bool automatic = false);
    // Closes a tab, showing the hub's first when it is on screen; failures reach the person.
    void closeTab(DeskClient* client);

    // Asks for a session in a tab; a remembered wait stays quiet (the tab's page shows it) and a
    // refusal shows in the tab's own lines. Never fails.
    QCoro::Task<> requestInTab(QPointer<DeskClient> client, QString deskId, bool unattended);
    // Opens a new tab, shows it and asks for the desk in it.
    void openTab(const QString& deskId, bool unattended);
    // Why a new tab for that desk is refused: its ID, a tab already on it, a remembered wait.
    std::optional<QString> newTabRefusal(const QString& deskId, bool unattended);
    // The new-session dialog is open.
    bool newSessionOpen() const { return newSessionOpen_; }
    void setNewSessionOpen(bool open);

    int page() const { return page_; }
    void selectPage(int page);
    // The Settings page, asked for from outside the window (the tray): only the page changes.
    void showSettings();
    // Opens the chat and files panel of the session on screen (Home comes to the front).
    void openChat();
    // The address book was never read, or is older than 15 s.
    bool devicesNeedReading();

    // The controller's session page is on screen: notices go to its toolbar.
    bool noticesInBar();
    QString barNotice() const { return barNotice_; }
    std::optional<QString> barAction() const { return barAction_; }
    void runBarAction();
    void showBarNotice(const QString& text, std::optional<QString> action = std::nullopt,
                       std::function<void()> onAction = {});
    void clearBarNotice();
    // A general notice; with a session id it is dropped unless that session is on screen.
    void snack(const QString& text, std::optional<QString> action = std::nullopt,
               std::function<void()> onAction = {}, std::optional<QString> session = std::nullopt);
    // Replaces every snack bar with this one.
    void showNotice(Snack snack);
    // The snack bar was closed (by its timer, its button or a newer one).
    void snackClosed(bool session);

    // The session view fills the screen: a file offer does not open the chat panel.
    bool fullscreenShown() const { return fullscreen_; }
    void setFullscreenShown(bool on);

    // Where screenshots go: the chosen capture folder, else the default one.
    QString captureFolder() const;
    void setCaptureFolder(std::function<std::optional<QString>()> chosen) {
        chosenCaptureFolder_ = std::move(chosen);
    }

    // The connect panel's input.
    QString deskIdText() const { return deskIdText_; }
    void setDeskIdText(const QString& text);
    std::optional<QString> connectError() const { return connectError_; }
    bool unattendedChoice() const { return unattendedChoice_; }
    void setUnattendedChoice(bool unattended);
    // Asks the desk for a session: a bad ID stands under the field, a remembered wait stays
    // quiet, the hub's refusals before sending reach the person through `run`. Never fails.
    QCoro::Task<> connectTo(QString text, std::optional<bool> unattended = std::nullopt);
    // The longest remembered wait for the desk in that mode over the hub and its tabs, as text.
    std::optional<QString> knownWait(const QString& deskId, bool unattended);

    // Called at the place of the host's request roads in every `changed` (wired by the owner of
    // those roads).
    void setRoadsHook(std::function<void()> hook) { roadsHook_ = std::move(hook); }

public slots:
    // The listener of the hub: re-renders and follows what changed.
    void changed();

signals:
    // Something the frame shows changed.
    void rebuild();
    void snackShown(const corvane::ui::Snack& snack);
    void snacksCleared();
    void deskIdTextSet(const QString& text);
    // The chat and files panel should open.
    void chatWanted();
    // A page is about to be shown by the person's choice (before the frame changes).
    void pageSelected(int page);
    // Another client is on screen (another tab, or the tab on screen went away), told before the
    // frame is rebuilt for it; previous is the client that was on screen, none when it is gone.
    void clientOnScreenChanged(QPointer<corvane::DeskClient> previous);
    // Full screen went on or off.
    void fullscreenChanged(bool on);

private:
    // Keeps the tab on screen one of the hub's, and brings the hub's tab forward while it hosts.
    void tabsChanged();
    // Tells of a change of the client on screen once.
    void followClientOnScreen();
    QCoro::Task<> runTask(std::function<QCoro::Task<>()> action);
    QCoro::Task<> requestStep(QString text, bool unattended);
    void failed(const QString& message);
    void showSessionNotice(const QString& text, const std::optional<QString>& session);
    // The snacks about the chat and files of the client on screen.
    void announce();
    void quietly(std::function<QCoro::Task<>()> action);

    DeskClient* hub_;
    // Whether this window is active and holds the pointer, for an input helper that guards it;
    // it reports to the hub from the window's start to its end.
    HostWindowTracker hostWindow_;
    QPointer<DeskClient> tab_;
    QPointer<DeskClient> onScreen_;
    int page_ = 0;
    int seenNoticeSeq_ = 0;
    int seenLocalNoticeSeq_ = 0;
    std::optional<QString> frontRequestId_;
    std::optional<QString> sessionSeen_;
    int sessionSnackCount_ = 0;
    QString barNotice_;
    std::optional<QString> barAction_;
    std::function<void()> barOnAction_;
    QTimer barTimer_;
    QString deskIdText_;
    std::optional<QString> connectError_;
    bool unattendedChoice_ = false;
    bool tabAuto_ = false;
    bool newSessionOpen_ = false;
    bool fullscreen_ = false;
    std::function<std::optional<QString>()> chosenCaptureFolder_;
    std::function<void()> roadsHook_;
    Announcer announcer_;
    // The session whose new message the notice on screen tells of; none once another notice
    // replaced it or it went.
    std::optional<QString> messageNoticeFor_;
};

}  // namespace corvane::ui

#include "ui/shell/shell_state.h"

#include "ui/tabs/tab_rules.h"

#include "settings/default_folders.h"
#include "ui/elements/dialog_guards.h"
#include "wire/desk_ids.h"
#include "wire/user_message.h"

namespace corvane::ui {

namespace {

const QString kRelayMissing =
    QStringLiteral("Relay-only is selected on this device, but this service offers no TURN relay.");

}  // namespace

ShellState::ShellState(DeskClientSetup setup, QObject* parent)
    : QObject(parent),
      hub_(new DeskClient(std::move(setup), this)),
      hostWindow_(
          [hub = hub_](bool focused, bool pointerInside) { hub->hostWindowChanged(focused, pointerInside); }),
      onScreen_(hub_) {
    hostWindow_.start();
    barTimer_.setSingleShot(true);
    barTimer_.setInterval(6000);
    QObject::connect(&barTimer_, &QTimer::timeout, this, &ShellState::clearBarNotice);
    QObject::connect(hub_, &DeskClient::changed, this, &ShellState::changed);
}

ShellState::~ShellState() {
    hostWindow_.stop();
    // The hub goes with the window; its socket closes without storing an offline choice.
    QObject::disconnect(hub_, nullptr, this, nullptr);
}

void ShellState::start() {
    hub_->initialize();
}

std::optional<QString> ShellState::sessionOnScreen() {
    return currentSessionId(client());
}

RunAction ShellState::runAction() {
    return [self = QPointer<ShellState>(this)](std::function<QCoro::Task<>()> action) {
        if (self != nullptr) {
            self->run(std::move(action));
        }
    };
}

void ShellState::run(std::function<QCoro::Task<>()> action) {
    runTask(std::move(action));
}

QCoro::Task<> ShellState::runTask(std::function<QCoro::Task<>()> action) {
    QPointer<ShellState> self(this);
    QString message;
    try {
        co_await action();
        co_return;
    } catch (const std::exception& error) {
        message = userMessage(error);
    } catch (...) {
        message = userMessage(std::current_exception());
    }
    if (self != nullptr) {
        self->failed(message);
    }
}

void ShellState::failed(const QString& message) {
    if (noticesInBar()) {
        showBarNotice(message);
        return;
    }
    Snack bar;
    bar.text = message;
    bar.closeButton = false;
    showNotice(std::move(bar));
}

void ShellState::quietly(std::function<QCoro::Task<>()> action) {
    const auto ignoring = [](std::function<QCoro::Task<>()> step) -> QCoro::Task<> {
        try {
            co_await step();
        } catch (...) {
        }
    };
    ignoring(std::move(action));
}

void ShellState::changed() {
    tabsChanged();
    followClientOnScreen();
    emit rebuild();
    DeskClient& shown = client();
    const std::optional<QString> sessionId = currentSessionId(shown);
    if (roadsHook_) {
        roadsHook_();
    }
    // A new attended request to this desk brings Home to the front, once per request.
    if (shown.host() && shown.pending() && !shown.sessionUnattended() && sessionId != frontRequestId_) {
        frontRequestId_ = sessionId;
        if (page_ != 0) {
            page_ = 0;
            emit rebuild();
        }
    }
    announce();
    if (messageNoticeRead(messageNoticeFor_, announceFactsOf(shown))) {
        // The chat panel shows the message now: its notice goes.
        messageNoticeFor_.reset();
        if (!barNotice_.isEmpty()) {
            clearBarNotice();
        } else {
            emit snacksCleared();
        }
    }
    if (shown.noticeSeq() != seenNoticeSeq_) {
        seenNoticeSeq_ = shown.noticeSeq();
        const QString text = shown.notice();
        QTimer::singleShot(0, this, [this, text, sessionId] { showSessionNotice(text, sessionId); });
    }
    if (shown.localNoticeSeq() != seenLocalNoticeSeq_) {
        seenLocalNoticeSeq_ = shown.localNoticeSeq();
        const QString text = shown.localNotice();
        QTimer::singleShot(0, this, [this, text] { snack(text); });
    }
    if (sessionId != sessionSeen_) {
        if (sessionSeen_ && sessionSnackCount_ > 0) {
            sessionSnackCount_ = 0;
            emit snacksCleared();
        }
        sessionSeen_ = sessionId;
        clearBarNotice();
    }
}

void ShellState::showSessionNotice(const QString& text, const std::optional<QString>& session) {
    if (!session || sessionOnScreen() != session) {
        return;
    }
    if (noticesInBar()) {
        if (text == QStringLiteral("The host's Corvane window can't be controlled remotely.") &&
            client().canControl()) {
            showBarNotice(text, QStringLiteral("Minimize it"),
                          [this, shown = QPointer<DeskClient>(&client())] {
                              run([shown]() -> QCoro::Task<> {
                                  if (shown != nullptr) {
                                      shown->minimizeHostApp();
                                  }
                                  co_return;
                              });
                          });
        } else {
            showBarNotice(text);
        }
        return;
    }
    Snack bar;
    bar.text = text;
    bar.key = QStringLiteral("session-notice");
    bar.milliseconds = 5000;
    bar.closeButton = false;
    bar.session = true;
    showNotice(std::move(bar));
}

void ShellState::announce() {
    const bool fullscreen = fullscreen_;
    QPointer<DeskClient> shown(&client());
    for (AnnouncedSnack said : announcer_.announce(announceFactsOf(*shown), fullscreen)) {
        QTimer::singleShot(0, this, [this, shown, said] {
            snack(
                said.text, said.action, [this] { openChat(); }, said.session);
            if (said.message && sessionOnScreen() == said.session) {
                messageNoticeFor_ = said.session;
            }
            if (!said.openPanelFor || shown == nullptr || shown != &client()) {
                return;
            }
            // The offer still waits for an answer.
            const std::optional<NoteOffer> offer = announceFactsOf(*shown).offer;
            if (offer && offer->transferId == *said.openPanelFor) {
                openChat();
            }
        });
    }
}

bool ShellState::noticesInBar() {
    DeskClient& shown = client();
    return !shown.host() && shown.active() && page_ == 0;
}

void ShellState::showBarNotice(const QString& text, std::optional<QString> action,
                               std::function<void()> onAction) {
    messageNoticeFor_.reset();
    barTimer_.stop();
    barNotice_ = text;
    barAction_ = std::move(action);
    barOnAction_ = std::move(onAction);
    emit rebuild();
    barTimer_.start();
}

void ShellState::clearBarNotice() {
    messageNoticeFor_.reset();
    barTimer_.stop();
    if (barNotice_.isEmpty()) {
        return;
    }
    barNotice_.clear();
    barAction_.reset();
    barOnAction_ = {};
    emit rebuild();
}

void ShellState::runBarAction() {
    if (barOnAction_) {
        barOnAction_();
    }
}

void ShellState::snack(const QString& text, std::optional<QString> action, std::function<void()> onAction,
                       std::optional<QString> session) {
    if (session && sessionOnScreen() != session) {
        return;
    }
    if (noticesInBar()) {
        showBarNotice(text, std::move(action), std::move(onAction));
        return;
    }
    Snack bar;
    bar.text = text;
    bar.action = std::move(action);
    bar.onAction = std::move(onAction);
    bar.session = session.has_value();
    showNotice(std::move(bar));
}

void ShellState::showNotice(Snack snack) {
    messageNoticeFor_.reset();
    if (snack.session) {
        ++sessionSnackCount_;
    }
    emit snackShown(snack);
}

void ShellState::snackClosed(bool session) {
    if (session && sessionSnackCount_ > 0) {
        --sessionSnackCount_;
    }
}

QString ShellState::captureFolder() const {
    const std::optional<QString> chosen = chosenCaptureFolder_ ? chosenCaptureFolder_() : std::nullopt;
    return chosen && !chosen->isEmpty() ? *chosen : defaultCaptureFolder(standardUserFolders());
}

bool ShellState::devicesNeedReading() {
    return client().addressBookStale() || !client().addressBookLoaded();
}

void ShellState::selectPage(int page) {
    emit pageSelected(page);
    // The pages belong to this desk's tab.
    if (tab_ != nullptr) {
        showTab(nullptr);
    }
    page_ = page;
    emit rebuild();
    QPointer<DeskClient> shown(&client());
    if (!shown->online()) {
        // Nothing to read while offline.
    } else if (page == 2 || (page == 1 && devicesNeedReading())) {
        quietly([shown]() -> QCoro::Task<> {
            if (shown != nullptr) {
                co_await shown->refresh();
            }
        });
    }
    if (page == 3 && shown->signedIn()) {
        quietly([shown]() -> QCoro::Task<> {
            if (shown != nullptr) {
                co_await shown->refreshAccount();
            }
        });
    }
}

void ShellState::showTab(DeskClient* client, bool automatic) {
    if (client != nullptr && !hub_->satellites().contains(client)) {
        client = nullptr;
    }
    if (client == tab_) {
        if (!automatic) {
            tabAuto_ = false;
        }
        if (page_ != 0) {
            page_ = 0;
            emit rebuild();
        }
        return;
    }
    tabAuto_ = automatic;
    // Nothing stays pressed on the desk that leaves the screen; its session goes on.
    this->client().sendInput(Json{{"kind", "release_all"}});
    clearBarNotice();
    tab_ = client;
    page_ = 0;
    // Notices raised before the switch belong to the tab's past.
    seenNoticeSeq_ = this->client().noticeSeq();
    seenLocalNoticeSeq_ = this->client().localNoticeSeq();
    followClientOnScreen();
    emit rebuild();
    QTimer::singleShot(0, this, &ShellState::changed);
}

void ShellState::closeTab(DeskClient* client) {
    if (client == nullptr) {
        return;
    }
    if (client == tab_) {
        showTab(nullptr);
    }
    run([hub = QPointer<DeskClient>(hub_), client = QPointer<DeskClient>(client)]() -> QCoro::Task<> {
        if (hub != nullptr && client != nullptr) {
            co_await hub->closeSession(client);
        }
    });
}

QCoro::Task<> ShellState::requestInTab(QPointer<DeskClient> client, QString deskId, bool unattended) {
    if (client == nullptr) {
        co_return;
    }
    if (client.data() == tab_.data()) {
        tabAuto_ = false;
    }
    if (client->waitFor(deskId, unattended)) {
        co_return;
    }
    try {
        co_await client->request(deskId, unattended);
    } catch (...) {
        // The tab shows its own status and error lines.
    }
}

void ShellState::openTab(const QString& deskId, bool unattended) {
    DeskClient* client = hub_->openSession();
    showTab(client);
    quietly([this, tab = QPointer<DeskClient>(client), deskId, unattended]() -> QCoro::Task<> {
        co_await requestInTab(tab, deskId, unattended);
    });
}

std::optional<QString> ShellState::newTabRefusal(const QString& deskId, bool unattended) {
    QStringList controlled;
    QList<DeskClient*> clients{hub_};
    clients.append(hub_->satellites());
    for (DeskClient* c : clients) {
        if (c->session() && !c->host()) {
            const Json& host = (*c->session())["hostPublicId"];
            controlled.append(host.is_string() ? QString::fromStdString(host.get<std::string>()) : QString());
        }
    }
    return newSessionRefusal(deskId, hub_->publicId(), controlled, knownWait(deskId, unattended));
}

void ShellState::setNewSessionOpen(bool open) {
    newSessionOpen_ = open;
    emit rebuild();
}

void ShellState::tabsChanged() {
    if (tab_ != nullptr && !hub_->satellites().contains(tab_.data())) {
        tab_ = nullptr;
    }
    if (tab_ != nullptr && hub_->session() && hub_->host()) {
        // A request to this desk brings its tab to the front without taking the keyboard.
        QTimer::singleShot(0, this, [this] {
            if (tab_ != nullptr && hub_->session() && hub_->host()) {
                showTab(nullptr, true);
            }
        });
    }
}

void ShellState::followClientOnScreen() {
    if (onScreen_.data() == &client()) {
        return;
    }
    const QPointer<DeskClient> previous = onScreen_;
    onScreen_ = &client();
    emit clientOnScreenChanged(previous);
}

void ShellState::setFullscreenShown(bool on) {
    if (fullscreen_ != on) {
        fullscreen_ = on;
        emit fullscreenChanged(on);
    }
}

void ShellState::showSettings() {
    page_ = 3;
    emit rebuild();
}

void ShellState::openChat() {
    if (page_ != 0) {
        page_ = 0;
        emit rebuild();
    }
    emit chatWanted();
}

void ShellState::setDeskIdText(const QString& text) {
    deskIdText_ = text;
    if (connectError_) {
        connectError_.reset();
        emit rebuild();
    }
}

void ShellState::setUnattendedChoice(bool unattended) {
    unattendedChoice_ = unattended;
    emit rebuild();
}

QCoro::Task<> ShellState::connectTo(QString text, std::optional<bool> unattended) {
    tabAuto_ = false;
    const bool mode = unattended.value_or(unattendedChoice_);
    connectError_ = deskIdError(text, hub_->publicId());
    if (page_ != 0) {
        page_ = 0;
        deskIdText_ = formatDeskId(normalizeDeskId(text));
        unattendedChoice_ = mode;
        emit deskIdTextSet(deskIdText_);
    }
    emit rebuild();
    if (connectError_ || hub_->waitFor(normalizeDeskId(text), mode)) {
        co_return;
    }
    const QString target = text;
    run([this, target, mode] { return requestStep(target, mode); });
}

QCoro::Task<> ShellState::requestStep(QString text, bool unattended) {
    QPointer<DeskClient> hub(hub_);
    try {
        co_await hub->request(text, unattended);
    } catch (const ApiError&) {
        // The hub already shows the refusal in its status line.
    } catch (const StateError& error) {
        if (QString::fromUtf8(error.what()) != kRelayMissing) {
            throw;
        }
    } catch (const std::exception&) {
        // Out of reach: the hub's status line says so.
    }
}

std::optional<QString> ShellState::knownWait(const QString& deskId, bool unattended) {
    DeskClient* kept = nullptr;
    std::optional<milliseconds> longest;
    QList<DeskClient*> clients{hub_};
    clients.append(hub_->satellites());
    for (DeskClient* c : clients) {
        const auto wait = c->waitFor(deskId, unattended);
        if (wait && (!longest || *wait > *longest)) {
            longest = wait;
            kept = c;
        }
    }
    if (kept == nullptr) {
        return std::nullopt;
    }
    return kept->waitText(deskId, unattended);
}

}  // namespace corvane::ui

#include "ui/shell/shell_desktop.h"

#include <QGuiApplication>
#include <QPointer>

#include "desk/desk_client.h"
#include "ui/elements/dialog_guards.h"
#include "ui/shell/shell_state.h"

namespace corvane::ui {

ShellDesktop::ShellDesktop(ShellState& state, MethodChannel* attentionChannel, WindowControl window,
                           std::function<bool()> windowFocused, QObject* parent)
    : QObject(parent),
      state_(state),
      hub_(&state.hub()),
      window_(window),
      windowFocused_(std::move(windowFocused)),
      attention_(attentionChannel),
      notes_(attention_, [this] { return focused(); }) {
    DeskClient& hub = state_.hub();
    attention_.onActivated = [this](const QString& id) { activated(id); };
    attention_.onFocus = [this](bool inFront) {
        if (inFront) {
            notes_.focusGained();
        }
    };
    attention_.start();
    // Files saved before the window watched raise nothing.
    notes_.savedTold(&hub, noteFactsOf(hub).savedCount);
    notes_.onSaved = [this](const NoteSaved& saved, const std::optional<QString>& session) {
        // The chat and files panel on screen tells of the file already, with its own "Open folder".
        if (state_.client().chatVisible()) {
            return;
        }
        const QString folder = saved.folder;
        state_.snack(
            QStringLiteral("Saved ") + saved.name + QStringLiteral(" to ") + saved.label,
            QStringLiteral("Open folder"), [this, folder] { attention_.openFolder(folder); }, session);
    };
    QPointer<DeskClient> watched(&hub);
    hub.onSoundRequest = [this, watched](const QString& id, const QString& title, const QString& body) {
        notes_.soundRequested(id, title, body, [watched, id] {
            return watched != nullptr && watched->hostSoundRequest() && watched->hostSoundRequest()->id == id;
        });
    };
    hub.onSoundRequestDone = [this](const QString& id) { notes_.soundRequestDone(id); };
    QObject::connect(&hub, &DeskClient::changed, this, &ShellDesktop::changed);
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                     [this](Qt::ApplicationState s) {
                         if (s == Qt::ApplicationActive) {
                             notes_.focusGained();
                         }
                     });
}

ShellDesktop::~ShellDesktop() {
    if (hub_ != nullptr) {
        hub_->onSoundRequest = {};
        hub_->onSoundRequestDone = {};
    }
    attention_.stop();
}

bool ShellDesktop::focused() {
    return windowFocused_() && attention_.focused().value_or(true);
}

void ShellDesktop::changed() {
    DeskClient& hub = *hub_;
    QList<DesktopNotes::Client> clients{{&hub, noteFactsOf(hub)}};
    for (DeskClient* satellite : hub.satellites()) {
        clients.append({satellite, noteFactsOf(*satellite)});
    }
    notes_.changed(clients, &state_.client());
}

void ShellDesktop::activated(const QString& id) {
    if (id.startsWith(QLatin1String("saved:"))) {
        if (const auto folder = notes_.clicked(id)) {
            attention_.openFolder(*folder);
        }
        return;
    }
    window_.present();
    attention_.present();
    notes_.clicked(id);
    if (id.startsWith(QLatin1String("sound:"))) {
        // The prompt is on screen already.
        return;
    }
    DeskClient& shown = state_.client();
    if (shown.active()) {
        state_.openChat();
    }
}

}  // namespace corvane::ui

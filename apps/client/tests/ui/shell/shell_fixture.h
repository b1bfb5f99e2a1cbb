#pragma once
// A main window as the application builds it (root, palette, language), whose hub runs without a
// service and keeps its stored state in memory.
#include <QCoreApplication>
#include <QMainWindow>
#include <QPushButton>
#include <functional>
#include <memory>

#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "settings/app_settings.h"
#include "shell/corvane_app.h"
#include "shell/desk_shell.h"
#include "tests/ui/elements/offscreen_app.h"
#include "ui/shell/shell_state.h"

namespace corvane::testing {

struct ShellWindow {
    // theme: "dark" or "light"; language: "en" or "hi"; endpoint: the service the hub talks to,
    // none for a hub without a service; name: the desk's name, by default the computer's; adjust:
    // changes to the hub's setup (a shorter minute of the inactivity limit, a sound check).
    explicit ShellWindow(const QString& theme = "dark", const QString& language = "en",
                         QSize size = {1000, 760}, const QString& endpoint = {}, const QString& name = {},
                         const std::function<void(DeskClientSetup&)>& adjust = {}) {
        preferences.setValue("settings.theme", theme);
        if (!name.isEmpty()) {
            preferences.setValue("name", name);
        }
        preferences.setValue("settings.language", language);
        settings = std::make_unique<AppSettings>(preferences);
        settings->load();
        root = new CorvaneApp(window, *settings, /*background=*/false);
        DeskClientSetup setup;
        setup.servicesEnabled = !endpoint.isEmpty();
        if (!endpoint.isEmpty()) {
            preferences.setValue("endpoint", endpoint);
        }
        setup.preferences = &preferences;
        setup.secrets = &secrets;
        if (adjust) {
            adjust(setup);
        }
        root->shell()->build(setup);
        window.resize(size);
        window.show();
    }

    DeskShell& shell() { return *root->shell(); }
    // Where the service lets a desk go without an account, chooses that on the sign-in view as a
    // person would, so the pages come back.
    void continueWithoutAccount() {
        QCoreApplication::processEvents();
        auto* skip = find<QPushButton>(QStringLiteral("sign-in-skip"));
        if (hub().showSignIn() && skip != nullptr && skip->isVisible()) {
            skip->click();
            QCoreApplication::processEvents();
        }
    }
    ui::ShellState& state() { return *shell().state(); }
    DeskClient& hub() { return state().hub(); }
    template <typename T>
    T* find(const QString& key) {
        return window.findChild<T*>(key);
    }

    QApplication& app = offscreenApp();
    platform::MemoryPreferences preferences;
    platform::MemorySecureStore secrets;
    std::unique_ptr<AppSettings> settings;
    QMainWindow window;
    CorvaneApp* root = nullptr;
};

}  // namespace corvane::testing

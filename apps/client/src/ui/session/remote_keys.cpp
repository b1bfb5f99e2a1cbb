#include "ui/session/remote_keys.h"

namespace corvane::ui {

namespace {

RemoteKeyButton single(const char* name) {
    const QString text = QString::fromLatin1(name);
    return {text, QStringLiteral("key-") + text, {{name, name}}, {}};
}

RemoteKeyButton combo(const QString& text, std::vector<KeyPair> keys, QString tooltip = {}) {
    return {text, QStringLiteral("combo-") + text, std::move(keys), std::move(tooltip)};
}

}  // namespace

QString ctrlAltDelTooltip() {
    return QStringLiteral(
        "Presses Ctrl, Alt and Delete on the remote desk as ordinary keys. A secure sign-in screen "
        "there does not take them as its own key sequence.");
}

const std::vector<RemoteKeyButton>& singleKeyButtons() {
    static const std::vector<RemoteKeyButton> buttons = {single("Enter"), single("Backspace"), single("Tab"),
                                                         single("Escape")};
    return buttons;
}

const std::vector<RemoteKeyButton>& comboButtons() {
    static const std::vector<RemoteKeyButton> buttons = {
        combo(QStringLiteral("Ctrl+Alt+Del"),
              {{"ControlLeft", "Control"}, {"AltLeft", "Alt"}, {"Delete", "Delete"}}, ctrlAltDelTooltip()),
        combo(QStringLiteral("Super (Windows key)"), {{"MetaLeft", "Meta"}}),
        combo(QStringLiteral("Alt+Tab"), {{"AltLeft", "Alt"}, {"Tab", "Tab"}}),
        combo(QStringLiteral("Alt+F4"), {{"AltLeft", "Alt"}, {"F4", "F4"}}),
    };
    return buttons;
}

}  // namespace corvane::ui

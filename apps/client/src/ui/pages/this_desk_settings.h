#pragma once
// The "This desk" panel of Settings: the desk name and its save, the control server, the web
// console's address (while the service has accounts), the note on secure storage, the identity fingerprint,
// relay-only connections and automatic updates.
#include <QPointer>
#include <functional>
#include <optional>
#include <utility>

#include "ui/elements/card.h"
#include "ui/pages/settings_rows.h"
#include "ui/pages/settings_view.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class ShellState;

// The label and explanation of the automatic-updates switch for the running copy; none when it
// cannot update itself or its kind is unknown.
using AutoUpdateWords = std::function<std::optional<std::pair<QString, QString>>()>;

class ThisDeskSettings : public Card {
    Q_OBJECT
public:
    ThisDeskSettings(ShellState& state, AutoUpdateWords autoUpdateWords, QWidget* parent = nullptr);
    void render();

private:
    void nameEdited(const QString& text);
    void saveName();
    // Asks for another control server in its dialog and switches to it (offline only).
    void changeServer();
    // Hands the typed web console address to the hub; a refused one is shown under the field.
    void webOriginEdited(const QString& text);

    ShellState& state_;
    AutoUpdateWords autoUpdateWords_;
    NameEdit edit_;
    QLabel* title_;
    QLabel* nameLabel_;
    QLineEdit* name_;
    QLabel* nameHelper_;
    QLabel* nameError_;
    QPushButton* save_;
    QLabel* serverLabel_;
    QLineEdit* server_;
    QPushButton* changeServer_;
    QLabel* serverHelper_;
    QLabel* webOriginLabel_;
    QLineEdit* webOrigin_;
    QLabel* webOriginError_;
    QLabel* storageNote_;
    QLabel* fingerprintLabel_;
    QLabel* fingerprint_;
    SwitchRow relay_;
    SwitchRow autoUpdate_;
};

}  // namespace corvane::ui

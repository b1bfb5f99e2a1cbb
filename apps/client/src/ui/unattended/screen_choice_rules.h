#pragma once
// The settings' choice of the screen an unattended session shares: the drop-down's items from the
// last screen search and the chosen screen, the search's note and the line under the choice.
#include <QString>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

namespace corvane::ui {

struct ScreenItem {
    QString text;
    std::optional<QString> value;  // none for "Primary screen"
    bool operator==(const ScreenItem&) const = default;
};

// "Primary screen", the chosen screen when the search did not find it, then every screen found.
std::vector<ScreenItem> screenItems(const nlohmann::ordered_json& displays,
                                    const std::optional<QString>& chosen);

// The note after a search: empty when screens were found or the search was the quiet one at start.
QString screenSearchNote(bool found, bool quiet, bool inputSupported);

// "Uses …; falls back to the primary screen if it is missing." for a chosen screen.
std::optional<QString> chosenScreenLine(const std::optional<QString>& chosen);

}  // namespace corvane::ui

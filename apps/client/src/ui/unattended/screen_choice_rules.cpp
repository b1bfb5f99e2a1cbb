#include "ui/unattended/screen_choice_rules.h"

namespace corvane::ui {

namespace {

QString displayText(const nlohmann::ordered_json& display, const char* member) {
    if (!display.is_object() || !display.contains(member)) {
        return {};
    }
    const nlohmann::ordered_json& value = display[member];
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    if (value.is_number_integer()) {
        return QString::number(value.get<long long>());
    }
    return {};
}

}  // namespace

std::vector<ScreenItem> screenItems(const nlohmann::ordered_json& displays,
                                    const std::optional<QString>& chosen) {
    std::vector<ScreenItem> items{{QStringLiteral("Primary screen"), std::nullopt}};
    std::vector<ScreenItem> found;
    bool chosenFound = false;
    if (displays.is_array()) {
        for (const nlohmann::ordered_json& display : displays) {
            const QString name = displayText(display, "name");
            const bool primary = display.is_object() && display.value("primary", false) == true;
            found.push_back({name + QStringLiteral(" · ") + displayText(display, "width") +
                                 QStringLiteral("×") + displayText(display, "height") +
                                 (primary ? QStringLiteral(" (primary)") : QString()),
                             name});
            chosenFound = chosenFound || (chosen && name == *chosen);
        }
    }
    if (chosen && !chosenFound) {
        items.push_back({*chosen + QStringLiteral(" (not detected now)"), *chosen});
    }
    items.insert(items.end(), found.begin(), found.end());
    return items;
}

QString screenSearchNote(bool found, bool quiet, bool inputSupported) {
    if (found || quiet) {
        return {};
    }
    return inputSupported
               ? QStringLiteral("No screens found.")
               : QStringLiteral(
                     "No screens found: the input helper is unavailable, so only the primary screen "
                     "can be shared.");
}

std::optional<QString> chosenScreenLine(const std::optional<QString>& chosen) {
    if (!chosen) {
        return std::nullopt;
    }
    return QStringLiteral("Uses ") + *chosen +
           QStringLiteral("; falls back to the primary screen if it is missing.");
}

}  // namespace corvane::ui

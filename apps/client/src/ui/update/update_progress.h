#pragma once
// The lines the update banner and the update-required card show under their text: the download's
// progress bar and the reason the update must wait.
#include <QString>
#include <optional>

class QLabel;
class QProgressBar;
class QVBoxLayout;
class QWidget;

namespace corvane::ui {

struct UpdateProgressLines {
    QProgressBar* bar = nullptr;
    QLabel* blocked = nullptr;

    // The bar at the fraction done (a running bar without one) when there is a download to show,
    // and the reason when there is one.
    void show(bool progressBar, const std::optional<double>& progress,
              const std::optional<QString>& reason) const;
};

// Both lines, added to layout and named "<name>-progress" and "<name>-blocked-reason".
UpdateProgressLines addUpdateProgressLines(const QString& name, QWidget& parent, QVBoxLayout& layout);

}  // namespace corvane::ui

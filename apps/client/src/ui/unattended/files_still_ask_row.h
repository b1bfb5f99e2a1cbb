#pragma once
// The warning under a credential saved before files could go to Downloads without asking, with
// "Review permissions", which opens that credential's capabilities.
#include <QWidget>
#include <functional>

namespace corvane::ui {

class FilesStillAskRow : public QWidget {
public:
    // key: "files-still-ask-" and the device id, or "files-still-ask-password".
    FilesStillAskRow(const QString& key, std::function<void()> onReview, QWidget* parent = nullptr);
};

}  // namespace corvane::ui

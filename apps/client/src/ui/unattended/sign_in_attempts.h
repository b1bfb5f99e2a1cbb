#pragma once
// The settings' "Failed sign-in attempts": one line per lock or count, each in its colour, and the
// clear button while anything is recorded. Lines are made again only when they changed.
#include <QWidget>
#include <functional>
#include <vector>

#include "ui/unattended/sign_in_attempt_lines.h"

class QPushButton;
class QVBoxLayout;

namespace corvane::ui {

class SignInAttempts : public QWidget {
public:
    explicit SignInAttempts(std::function<void()> onClear, QWidget* parent = nullptr);
    void render(const std::vector<AttemptLine>& lines, bool clearsLockouts, bool anythingRecorded);

private:
    QWidget* lines_;
    QVBoxLayout* linesLayout_;
    QPushButton* clear_;
    std::vector<AttemptLine> shown_;
};

}  // namespace corvane::ui

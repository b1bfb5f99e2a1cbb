#pragma once
// A stand-in for the runner's main window: it records what the runner asks of it.
#include <QStringList>

#include "runner_window.h"

namespace corvane::runner {

struct StandInWindow : WindowPort {
    bool present_ = true;
    bool raises = true;  // whether the desktop brings the window to the front when asked
    QStringList done;
    bool exists() const override { return present_; }
    bool present() override {
        done << QStringLiteral("present");
        return raises;
    }
    void minimize() override { done << QStringLiteral("minimize"); }
    void setUrgent(bool on) override { done << (on ? QStringLiteral("urgent") : QStringLiteral("calm")); }
    void postClose() override { done << QStringLiteral("close"); }
};

}  // namespace corvane::runner

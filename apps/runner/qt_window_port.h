#pragma once
// The main window behind WindowPort, and the close rule applied to its close events.
#include <QMainWindow>
#include <QObject>
#include <QPointer>

#include "runner_window.h"

namespace corvane::runner {

class QtWindowPort : public QObject, public WindowPort {
public:
    explicit QtWindowPort(QMainWindow& window);
    // From now on every close event of the window goes through the runner's close rule.
    void watchCloses(RunnerWindow& runner);

    bool exists() const override;
    bool present() override;
    void minimize() override;
    void setUrgent(bool on) override;
    void postClose() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QMainWindow> window_;
    RunnerWindow* runner_ = nullptr;
};

}  // namespace corvane::runner

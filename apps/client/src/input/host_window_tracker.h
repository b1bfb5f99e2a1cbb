#pragma once
// Follows whether the application's window is active and holds the pointer, for an input helper
// that guards the application's own window. It sees every pointer event that reaches one of the
// application's windows and the application's state, and calls back only on a change.
#include <QObject>
#include <functional>

namespace corvane {

class HostWindowTracker : public QObject {
    Q_OBJECT
public:
    using Changed = std::function<void(bool focused, bool pointerInside)>;

    explicit HostWindowTracker(Changed onChanged, QObject* parent = nullptr);

    // Starts watching and reports the present state at once; a second start does nothing.
    void start();
    void stop();
    // Focused exactly while the application is active.
    void lifecycleChanged(Qt::ApplicationState state, bool force = false);

    bool started() const { return started_; }
    bool focused() const { return focused_; }
    bool pointerInside() const { return pointerInside_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set(bool pointerInside, bool focused, bool force);

    Changed onChanged_;
    bool started_ = false;
    bool focused_ = false;
    bool pointerInside_ = false;
};

}  // namespace corvane

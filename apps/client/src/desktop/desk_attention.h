#pragma once
// The application's side of the attention channel: sends desktop notices to the runner and takes
// them back, asks for attention or for the window, and passes the runner's reports (a click on a
// notice, focus) to the shell.
#include <QSet>
#include <functional>
#include <optional>

#include "corvane/runner_channels.h"
#include "desktop/attention_note.h"

namespace corvane {

class DeskAttention {
public:
    // `channel` may be null (no runner): then no notice is ever shown.
    explicit DeskAttention(MethodChannel* channel);
    ~DeskAttention();
    DeskAttention(const DeskAttention&) = delete;
    DeskAttention& operator=(const DeskAttention&) = delete;

    std::function<void(const QString& id)> onActivated;
    std::function<void(bool focused)> onFocus;

    // Once: takes the runner's calls and asks it for the focus.
    void start();
    void stop();

    // True when the runner showed the notice.
    bool notify(const AttentionNote& note);
    // Only a notice that was shown, and neither withdrawn nor clicked since, is taken back.
    void withdraw(const QString& id);
    void attention(bool on);
    void present();
    // Opens the folder in the desktop's file browser; false when that failed.
    bool openFolder(const QString& path);

    std::optional<bool> focused() const { return focused_; }
    bool isShown(const QString& id) const { return shown_.contains(id); }

private:
    ChannelReply handle(const QString& method, const QVariant& arguments);
    void readFocus();

    MethodChannel* channel_;
    bool started_ = false;
    std::optional<bool> focused_;
    QSet<QString> shown_;
};

}  // namespace corvane

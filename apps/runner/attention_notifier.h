#pragma once
// The runner's side of the attention channel: shows the application's notices one at a time,
// takes them back, asks for the user's attention through the window's urgency hint, brings the
// window up and reports a click on a notice to the application ("activated").
#include <QString>

#include "corvane/runner_channels.h"
#include "notice_service.h"
#include "runner_window.h"

namespace corvane::runner {

class AttentionNotifier {
public:
    // Installs the handler on the attention channel and takes the service's clicks; the destructor
    // takes the notice back and removes the handler.
    AttentionNotifier(MethodChannel& channel, WindowPort& window, NoticeService& notices);
    ~AttentionNotifier();
    AttentionNotifier(const AttentionNotifier&) = delete;
    AttentionNotifier& operator=(const AttentionNotifier&) = delete;

    ChannelReply handleAttentionCall(const QString& method, const QVariant& arguments);

private:
    void clicked(unsigned notice);
    void removeNotice();

    MethodChannel& channel_;
    WindowPort& window_;
    NoticeService& notices_;
    QString currentId_;    // the application's id of the notice now shown
    unsigned notice_ = 0;  // the service's id of it; 0 when none is shown
};

}  // namespace corvane::runner

#pragma once
// What of a client's chat and files waits for the person: partner messages not read yet and a file
// offer not answered yet. The chat button's badge and label and Home's badge show it.
namespace corvane {
class DeskClient;
}

namespace corvane::ui {

struct ChatAttention {
    int unread = 0;
    // An incoming file offer is not accepted yet, and no kept file is being saved.
    bool offerWaiting = false;
};

ChatAttention chatAttention(DeskClient& client);

}  // namespace corvane::ui

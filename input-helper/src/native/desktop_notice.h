#pragma once
// Writes the "another desktop has the input" notice once per change, not once per event.
#include <optional>
#include <string>

#include "lib/notice_writer.h"

namespace corvane::input {

class DesktopNotice {
public:
    explicit DesktopNotice(NoticeWriter notice) : notice_(std::move(notice)) {}

    void own_desktop() { last_.reset(); }

    // text says why another desktop has the input, or why that could not be told.
    void other_desktop(const std::string& text) {
        if (last_ == text) {
            return;
        }
        notice_("another desktop has the input (" + text + "); input waits");
        last_ = text;
    }

private:
    NoticeWriter notice_;
    std::optional<std::string> last_;
};

}  // namespace corvane::input

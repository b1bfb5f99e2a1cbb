#pragma once
// The fake's probe: answers window owners, privilege and the input desktop from the script.
#include <memory>

#include "fake/fake_world.h"
#include "native/desktop_notice.h"
#include "native/platform_probe.h"

namespace corvane::input {

class FakeProbe : public PlatformProbe {
public:
    FakeProbe(std::shared_ptr<FakeWorld> world, NoticeWriter notice)
        : world_(std::move(world)), desktopNotice_(std::move(notice)) {}

    OwnerLookup windows_under_cursor() override { return world_->script().underCursor; }
    OwnerLookup focus_windows() override { return world_->script().focus; }
    std::string guard_name() override { return world_->script().guard; }
    bool input_desktop_is_own() override;
    std::optional<std::string> window_owner_check(const std::vector<ProcessId>& pids) override;
    bool host_window_hint(bool pointerInside, bool focused) override;
    std::optional<std::string> key_block_reason() override { return world_->script().keyBlockReason; }
    void note_pointer_target(double, double) override {}
    bool press_on_caption() override { return world_->script().onCaption; }

private:
    std::shared_ptr<FakeWorld> world_;
    DesktopNotice desktopNotice_;
};

}  // namespace corvane::input

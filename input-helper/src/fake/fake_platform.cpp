#include "fake/fake_platform.h"

#include <cstdlib>
#include <string>

#include "fake/fake_layer.h"
#include "fake/fake_probe.h"

namespace corvane::input {
namespace {

int descriptor_from_environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? -1 : std::atoi(value);
}

}  // namespace

PlatformServices open_fake_platform(const NoticeWriter& notice, const HoldAnnouncer& hold) {
    auto world = std::make_shared<FakeWorld>(descriptor_from_environment("CORVANE_INPUT_FAKE_CONTROL_FD"),
                                             descriptor_from_environment("CORVANE_INPUT_FAKE_LOG_FD"));
    std::unique_ptr<NativeBackend> backend;
    if (const auto openError = world->script().openError) {
        backend = create_backend(nullptr, *openError);
    } else {
        backend = create_backend(std::make_unique<FakeLayer>(world, hold), "");
    }
    return pair_with_probe(std::move(backend), [&] { return std::make_unique<FakeProbe>(world, notice); });
}

}  // namespace corvane::input

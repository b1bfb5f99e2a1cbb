// libFuzzer target: arbitrary bytes as the helper's standard input. Every line goes through the
// line reader, the request id and shape checks and the grant and input gate (over the scripted
// fake back end), and every reply must encode as one line of JSON.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "fake/fake_layer.h"
#include "fake/fake_probe.h"
#include "ipc/message_line_reader.h"
#include "ipc/reply_encoding.h"
#include "lib/helper_state.h"
#include "lib/replies.h"
#include "lib/request_handler.h"

namespace {

using namespace corvane::input;

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}

    // Hands out small pieces, so lines are split across reads as they are on a pipe.
    Chunk read_some(std::span<char> into) override {
        if (bytes_.empty()) {
            return {Status::End};
        }
        const std::size_t size = std::min({into.size(), bytes_.size(), std::size_t{4096}});
        std::memcpy(into.data(), bytes_.data(), size);
        bytes_.remove_prefix(size);
        return {Status::Data, size};
    }

private:
    std::string_view bytes_;
};

void check_reply(const Json& reply) {
    const std::string line = encode_reply_line(reply);
    if (line.empty() || line.back() != '\n' || line.find('\n') != line.size() - 1 ||
        Json::parse(line, nullptr, false).is_discarded()) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto world = std::make_shared<FakeWorld>(-1, -1);
    HelperState state = new_helper_state(create_backend(std::make_unique<FakeLayer>(world, nullptr), ""),
                                         std::make_unique<FakeProbe>(world, [](const std::string&) {}), {1},
                                         [](const std::string&) {});
    MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
    MessageLineReader reader(source);
    std::uint64_t now = 0;
    while (const auto item = reader.read_message_line()) {
        now += 700;  // lets heartbeats expire now and then
        if (const Json* value = std::get_if<Json>(&*item)) {
            check_reply(handle_request(state, *value, now));
        } else {
            const auto& error = std::get<LineError>(*item);
            check_reply(build_error_reply(error.requestId, error_code::kInvalidRequest, error.message));
        }
    }
    close_helper_state(state);
    return 0;
}

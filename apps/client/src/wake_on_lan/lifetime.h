#pragma once
// Lets a coroutine that resumes after its owner was destroyed stop before it touches the owner.
// The owner holds a Lifetime; each coroutine takes a Watch before its first suspension and
// checks it after every co_await.
#include <memory>

namespace corvane::wol {

class Lifetime {
public:
    class Watch {
    public:
        explicit operator bool() const { return *alive_; }

    private:
        friend class Lifetime;
        explicit Watch(std::shared_ptr<const bool> alive) : alive_(std::move(alive)) {}
        std::shared_ptr<const bool> alive_;
    };

    Lifetime() = default;
    ~Lifetime() { *alive_ = false; }
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    Watch watch() const { return Watch(alive_); }

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace corvane::wol

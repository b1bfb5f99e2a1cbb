#pragma once
// Where the runner shows desktop notices: the desktop's notification service. One notice at a
// time; a click on it is reported through `clicked`.
#include <QString>
#include <functional>
#include <optional>

namespace corvane::runner {

class NoticeService {
public:
    virtual ~NoticeService() = default;
    // Shows a notice in place of the one with `replaces` (0: none). The service's id of the notice,
    // or none when no service took it.
    virtual std::optional<unsigned> show(const QString& title, const QString& body, unsigned replaces) = 0;
    virtual void close(unsigned id) = 0;

    std::function<void(unsigned id)> clicked;
};

}  // namespace corvane::runner

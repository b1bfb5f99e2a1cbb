#pragma once
// Start at log-in without a desktop: counts what was asked of it and fails on demand, as a
// read-only autostart folder or an unreadable entry would.
#include "core/errors.h"
#include "platform/autostart.h"

namespace corvane::testing {

class StandInAutostart final : public Autostart {
public:
    void enable() override {
        if (failEnable) {
            throw StateError(QStringLiteral("Permission denied"));
        }
        ++enables;
        current = AutostartState::ok;
    }
    void disable() override {
        ++disables;
        current = AutostartState::missing;
    }
    AutostartState state() const override {
        if (failState) {
            throw StateError(QStringLiteral("Input/output error"));
        }
        return current;
    }

    AutostartState current = AutostartState::missing;
    bool failEnable = false;
    bool failState = false;
    int enables = 0;
    int disables = 0;
};

}  // namespace corvane::testing

// Which spare keycode carries a keysym the layout lacks, and when it may be rebound.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "native/x11/spare_keycodes.h"

namespace corvane::input {
namespace {

constexpr std::uint64_t kRest = SpareKeycodes::kRest.count();
constexpr std::uint32_t kEAcute = 0xe9;
constexpr std::uint32_t kEuro = 0x20ac;
constexpr std::uint32_t kSnowman = 0x1002603;

// Three empty keycodes: 200 and 201 bound at times 0 and 100, 202 never used.
SpareKeycodes two_bound_one_free() {
    SpareKeycodes spares;
    for (const std::uint8_t keycode : {200, 201, 202}) {
        spares.add_empty(keycode);
    }
    spares.bound(200, kEAcute, 0);
    spares.bound(201, kEuro, 100);
    return spares;
}

TEST(SpareKeycodeChoice, AKeysymTakesItsOwnKeycodeThenAFreeOneThenTheOldestOnceRested) {
    struct Case {
        std::string name;
        std::uint32_t keysym;
        std::uint64_t now;
        SpareKeycodes::Choice expected;
    };
    const std::vector<Case> cases = {
        {"bound already, however recently", kEuro, 101, {201, false, 0}},
        {"a free keycode before any rebinding", kSnowman, 101, {202, true, 0}},
    };
    for (const Case& c : cases) {
        const auto choice = two_bound_one_free().choose(c.keysym, c.now);
        ASSERT_TRUE(choice) << c.name;
        EXPECT_EQ(choice->keycode, c.expected.keycode) << c.name;
        EXPECT_EQ(choice->bind, c.expected.bind) << c.name;
        EXPECT_EQ(choice->waitMs, c.expected.waitMs) << c.name;
    }

    // With no free keycode, the least recently used one, once it rested.
    SpareKeycodes full = two_bound_one_free();
    full.bound(202, kSnowman, 200);
    const struct {
        std::uint64_t now;
        std::uint64_t wait;
    } waits[] = {{300, kRest - 300}, {kRest - 1, 1}, {kRest, 0}, {kRest + 5000, 0}};
    for (const auto& w : waits) {
        const auto choice = full.choose(0x6c1, w.now);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->keycode, 200) << "at " << w.now;
        EXPECT_TRUE(choice->bind);
        EXPECT_EQ(choice->waitMs, w.wait) << "at " << w.now;
    }
}

TEST(SpareKeycodeChoice, EveryPressOrReleaseStartsTheRestAgain) {
    SpareKeycodes spares = two_bound_one_free();
    spares.bound(202, kSnowman, 200);
    spares.used(200, 2900);  // the oldest binding typed again: now 201 is the oldest
    const auto choice = spares.choose(0x6c1, 3000);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->keycode, 201);
    EXPECT_EQ(choice->waitMs, kRest + 100 - 3000);
}

TEST(SpareKeycodeChoice, AHeldKeyIsNeverRebound) {
    SpareKeycodes spares;
    spares.add_empty(250);
    spares.bound(250, 0xffd1, 0);
    spares.set_held(250, true);
    EXPECT_FALSE(spares.choose(kEAcute, 100000));
    EXPECT_FALSE(spares.rested(*spares.find(250), 100000));
    spares.set_held(250, false);
    const auto choice = spares.choose(kEAcute, 100000);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->waitMs, 0u);
}

TEST(SpareKeycodeChoice, WhatAnotherHelperLeftRestsFromItsLastUseAndRemappedKeycodesGo) {
    SpareKeycodes spares;
    spares.add_empty(200);
    spares.adopt(201, kEuro, 1000);  // taken over from a killed helper
    spares.adopt(200, kEAcute, 500);
    EXPECT_EQ(spares.all().size(), 2u) << "a keycode serves once";
    EXPECT_EQ(spares.choose(kEuro, 1200)->keycode, 201) << "its keysym is still there";
    const auto choice = spares.choose(kSnowman, 1200);
    EXPECT_EQ(choice->keycode, 200);
    EXPECT_EQ(choice->waitMs, kRest - 700);

    spares.forget(200);
    EXPECT_EQ(spares.find(200), nullptr);
    EXPECT_EQ(spares.choose(kSnowman, 1200)->keycode, 201);
    spares.forget(201);
    EXPECT_FALSE(spares.choose(kSnowman, 1200));
}

TEST(SpareKeycodeChoice, EveryBindingHasRestedOnceTheLastUsedOneHas) {
    SpareKeycodes spares = two_bound_one_free();  // used at 0 and 100, one carrying nothing
    const struct {
        std::uint64_t now;
        std::uint64_t wait;
    } cases[] = {{100, kRest}, {1000, kRest - 900}, {kRest + 100, 0}, {kRest + 5000, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(spares.until_all_rested(c.now), c.wait) << "at " << c.now;
    }
    spares.wiped(201);
    EXPECT_EQ(spares.until_all_rested(1000), kRest - 1000) << "a keycode that carries nothing needs no rest";
}

// A keymap loaded anew took the keysym off the keycode: typing it there pressed an empty key.
TEST(SpareKeycodeChoice, AWipedKeycodeCarriesNothingAndStillRestsFromItsLastUse) {
    SpareKeycodes spares = two_bound_one_free();
    spares.bound(202, kSnowman, 200);
    spares.used(200, 2000);
    spares.wiped(200);
    EXPECT_EQ(spares.carrying(kEAcute), nullptr);
    const auto again = spares.choose(kEAcute, 2100);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->bind) << "bound again before it is typed";
    EXPECT_EQ(again->keycode, 201) << "the oldest use, not the wiped keycode used a moment ago";
    spares.forget(201);
    spares.forget(202);
    EXPECT_EQ(spares.choose(kEAcute, 2100)->waitMs, kRest - 100);
}

}  // namespace
}  // namespace corvane::input

// NativeBackend: pointer mapping, buttons, wheel notches and the release of everything held.
#include "native/native_backend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/recording_layer.h"

namespace corvane::input {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::RecordingLayer;

class NativeBackendTest : public ::testing::Test {
protected:
    NativeBackendTest() : backend_(create_backend(std::make_unique<RecordingLayer>(layer_), "")) {}

    std::vector<std::string> actions() { return std::exchange(layer_.actions, {}); }
    InjectOutcome wheel(double dx, double dy) { return backend_->inject_event(Wheel{dx, dy}); }

    RecordingLayer::Shared layer_;
    std::unique_ptr<NativeBackend> backend_;
};

TEST_F(NativeBackendTest, FractionsMapToPixelsOfTheTargetDisplay) {
    const std::pair<PointerMove, const char*> cases[] = {
        {{0, 0}, "move 0,0"},
        {{1, 1}, "move 1919,1079"},
        {{0.5, 0.5}, "move 960,540"},  // 959.5 and 539.5 round away from zero
        {{0.25, 0.75}, "move 480,809"},
    };
    for (const auto& [event, expected] : cases) {
        EXPECT_EQ(backend_->inject_event(event).kind, InjectOutcome::Kind::Applied);
        EXPECT_THAT(actions(), ElementsAre(expected));
    }
    layer_.screen = {800, 600};
    backend_->inject_event(PointerMove{1, 1});
    EXPECT_THAT(actions(), ElementsAre("move 799,599"));
    EXPECT_EQ(backend_->primary_display_size().width, 800) << "the size is read again with every move";

    layer_.screen = {0, 0};
    const InjectOutcome outcome = backend_->inject_event(PointerMove{0, 0});
    EXPECT_EQ(outcome.kind, InjectOutcome::Kind::Failed);
    EXPECT_EQ(outcome.text, "simulating input failed: (could not get the dimensions of the screen)");
}

TEST(PixelForFraction, SaturatesAndTurnsNanIntoZero) {
    EXPECT_EQ(pixel_for_fraction(1920, 0.5), 960);
    EXPECT_EQ(pixel_for_fraction(2147483647, 2.0), 2147483647);
    EXPECT_EQ(pixel_for_fraction(1920, -1e300), -2147483648);
    EXPECT_EQ(pixel_for_fraction(1920, std::nan("")), 0);
}

TEST_F(NativeBackendTest, ButtonsBeyondTheThirdAreIgnoredAndUnheldReleasesInjectNothing) {
    EXPECT_EQ(backend_->inject_event(PointerDown{{3}}).text, "unsupported_button");
    EXPECT_EQ(backend_->inject_event(PointerUp{{1}}).kind, InjectOutcome::Kind::Applied);
    backend_->inject_event(PointerDown{{1}});
    backend_->inject_event(PointerUp{{1}});
    backend_->inject_event(PointerUp{{1}});
    EXPECT_THAT(actions(), ElementsAre("button 1 down", "button 1 up"));
}

TEST_F(NativeBackendTest, WheelDeltasBecomeWholeNotchesWithTheRestCarried) {
    const struct {
        double deltaY;
        std::vector<std::string> expected;
    } steps[] = {
        {250, {"v 2"}},    // keeps 0.5
        {50, {"v 1"}},     // 0.5 + 0.5
        {-30, {}},         // no carry to reset; keeps -0.3
        {-120, {"v -1"}},  // -0.3 - 1.2 = -1.5: one notch, keeps -0.5
        {30, {}},          // opposite sign drops the carry; keeps 0.3
        {5000, {"v 10"}},  // 50.3 is cut to 10, nothing carried but the fraction
        {80, {"v 1"}},     // 0.3 + 0.8
    };
    for (const auto& step : steps) {
        EXPECT_EQ(wheel(0, step.deltaY).kind, InjectOutcome::Kind::Applied);
        EXPECT_EQ(actions(), step.expected) << step.deltaY;
    }
    EXPECT_EQ(wheel(0, 0).kind, InjectOutcome::Kind::Applied);
    wheel(-150, 100);
    EXPECT_THAT(actions(), ElementsAre("h -1", "v 1")) << "horizontal first";
}

TEST_F(NativeBackendTest, FailedHorizontalScrollSkipsTheVerticalAxis) {
    layer_.failing.insert("h 1");
    const InjectOutcome outcome = wheel(100, 100);
    EXPECT_EQ(outcome.kind, InjectOutcome::Kind::Failed);
    EXPECT_EQ(outcome.text, "failed: h 1");
    EXPECT_THAT(actions(), IsEmpty());
}

TEST_F(NativeBackendTest, ReleaseAllReleasesKeysCharactersAndButtonsAndResetsCarries) {
    layer_.layout[U'q'] = LayoutKey{24, 0};
    backend_->inject_event(KeyDown{{"ShiftLeft", "Shift"}});
    backend_->inject_event(KeyDown{{"ControlLeft", "Control"}});
    backend_->inject_event(KeyDown{{"KeyQ", "q"}});
    backend_->inject_event(KeyDown{{"", "\xe2\x82\xac"}});  // typed as text, needs no release
    backend_->inject_event(PointerDown{{2}});
    wheel(0, 50);
    actions();
    backend_->inject_event(ReleaseAll{});
    EXPECT_THAT(actions(), ElementsAre("Shift up", "Control up", "#24 up", "button 2 up"));
    wheel(0, 50);
    EXPECT_THAT(actions(), IsEmpty()) << "the half notch was forgotten";
    backend_->release_all_held();
    EXPECT_THAT(actions(), IsEmpty());
}

TEST_F(NativeBackendTest, FailedReleasesAreTriedAgainByTheNextReleaseAll) {
    backend_->inject_event(KeyDown{{"AltLeft", "Alt"}});
    backend_->inject_event(PointerDown{{0}});
    actions();
    layer_.failing = {"Alt up", "button 0 up"};
    backend_->release_all_held();
    EXPECT_THAT(actions(), IsEmpty());
    backend_->release_all_held();
    EXPECT_THAT(actions(), ElementsAre("Alt up", "button 0 up"));
    backend_->release_all_held();
    EXPECT_THAT(actions(), IsEmpty());
}

TEST_F(NativeBackendTest, ButtonWhosePressFailedIsStillReleasedLater) {
    layer_.failing = {"button 0 down"};
    EXPECT_EQ(backend_->inject_event(PointerDown{{0}}).kind, InjectOutcome::Kind::Failed);
    backend_->release_all_held();
    EXPECT_THAT(actions(), ElementsAre("button 0 up"));
}

TEST_F(NativeBackendTest, BackEndReleasesEverythingWhenItIsClosed) {
    backend_->inject_event(KeyDown{{"MetaLeft", "Meta"}});
    actions();
    backend_.reset();
    EXPECT_THAT(actions(), ElementsAre("Meta up"));
}

TEST(UnavailableBackEnd, EveryInjectionFailsAndNothingIsInjected) {
    const auto backend = create_backend(nullptr, "cannot open display");
    EXPECT_FALSE(backend->is_available());
    EXPECT_EQ(backend->unavailable_reason(), "Native input is unavailable: cannot open display");
    for (const InputEvent& event : {InputEvent{PointerMove{0, 0}}, InputEvent{PointerDown{{0}}},
                                    InputEvent{Wheel{100, 0}}, InputEvent{KeyDown{{"Enter", ""}}}}) {
        const InjectOutcome outcome = backend->inject_event(event);
        EXPECT_EQ(outcome.kind, InjectOutcome::Kind::Failed);
        EXPECT_EQ(outcome.text, "Native input is unavailable");
    }
    EXPECT_EQ(backend->select_display("DP-1"), "The selected display cannot be controlled");
    EXPECT_EQ(backend->select_display(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace corvane::input

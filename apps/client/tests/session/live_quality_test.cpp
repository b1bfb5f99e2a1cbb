// Adaptive video quality over a shaped link: two desks with real peer connections, the host's
// screen full of changing noise, and the namespace's loopback limited for UDP (the media) to
// 600 kbit/s: less than the full-size picture needs (800 kbit/s), even with the encoder held to
// what the link carries. The host lowers its picture while the link is narrow and raises it again,
// a level every 10 s of good measurements, once the limit is lifted. Runs only inside the
// harness's private network namespace.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>

#include "rtc/video_renderer.h"
#include "support/desk_fixture.h"
// Last: Xlib's macros.
#include "support/screen_colour.h"

using namespace corvane;
using corvane::testing::DeskStorage;
using corvane::testing::kMediaPatience;
using corvane::testing::runTask;
using corvane::testing::ScreenPainter;
using corvane::testing::waitUntil;

namespace {

bool tc(const QStringList& arguments) {
    QProcess process;
    process.start("tc", arguments);
    return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// UDP on the loopback (the media) goes through a 600 kbit/s class with a short queue, which drops
// what does not fit; the service's TCP passes freely. (This kernel has HTB but no netem, so the
// loss comes from the narrow link itself rather than from chance.)
bool limitMedia(bool on) {
    tc({"qdisc", "del", "dev", "lo", "root"});
    if (!on) {
        return true;
    }
    return tc({"qdisc", "add", "dev", "lo", "root", "handle", "1:", "htb", "default", "10"}) &&
           tc({"class", "add", "dev", "lo", "parent", "1:", "classid", "1:10", "htb", "rate", "1gbit"}) &&
           tc({"class", "add", "dev", "lo", "parent", "1:", "classid", "1:20", "htb", "rate", "600kbit",
               "ceil", "600kbit"}) &&
           tc({"qdisc", "add", "dev", "lo", "parent", "1:20", "handle", "20:", "pfifo", "limit", "30"}) &&
           tc({"filter", "add", "dev", "lo", "parent", "1:", "protocol", "ip", "prio", "1", "u32", "match",
               "ip", "protocol", "17", "0xff", "flowid", "1:20"});
}

// Paints a corner of the X screen with noise many times a second: more than the narrow link
// carries at full quality, while the rest of the picture stays still and costs little to encode.
class NoisyScreen {
public:
    NoisyScreen() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) {
            return;
        }
        width_ = 640;
        height_ = 360;
        for (int i = 0; i < 4; ++i) {
            QImage image(width_, height_, QImage::Format_RGB32);
            auto* bits = reinterpret_cast<quint32*>(image.bits());
            QRandomGenerator::global()->fillRange(bits, image.sizeInBytes() / 4);
            frames_.push_back(std::move(image));
        }
        QObject::connect(&timer_, &QTimer::timeout, [this] { paint(); });
        timer_.start(50);
    }
    ~NoisyScreen() {
        timer_.stop();
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }
    bool running() const { return display_ != nullptr; }

private:
    void paint() {
        QImage& frame = frames_[next_++ % frames_.size()];
        const int screen = DefaultScreen(display_);
        XImage* image = XCreateImage(display_, DefaultVisual(display_, screen), 24, ZPixmap, 0,
                                     reinterpret_cast<char*>(frame.bits()), width_, height_, 32, 0);
        if (image == nullptr) {
            return;
        }
        XPutImage(display_, DefaultRootWindow(display_), DefaultGC(display_, screen), image, 0, 0, 0, 0,
                  width_, height_);
        image->data = nullptr;  // the picture's memory stays the QImage's
        image->f.destroy_image(image);
        XSync(display_, 0);
    }

    Display* display_;
    int width_ = 0;
    int height_ = 0;
    std::vector<QImage> frames_;
    std::size_t next_ = 0;
    QTimer timer_;
};

class LiveQualityTest : public corvane::testing::DeskFixture {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            GTEST_SKIP() << "needs the harness's X server";
        }
        if (qEnvironmentVariableIsEmpty("CORVANE_SANDBOX_NETNS")) {
            GTEST_SKIP() << "shapes the loopback only inside the harness's network namespace";
        }
        startService(service::ServiceConfig());
    }
    void TearDown() override { limitMedia(false); }

    DeskStorage hostStorage_;
    DeskStorage controllerStorage_;
    std::unique_ptr<DeskClient> host_;
    std::unique_ptr<DeskClient> controller_;
};

}  // namespace

TEST_F(LiveQualityTest, TheHostLowersItsPictureOnANarrowLinkAndRaisesItWhenTheLinkWidens) {
    ScreenPainter painter;
    ASSERT_TRUE(painter.paint(qRgb(40, 90, 160)));
    NoisyScreen noise;
    ASSERT_TRUE(noise.running());
    host_ = onlineDesk(hostStorage_, "Office PC");
    controller_ = onlineDesk(controllerStorage_, "Laptop");
    runTask(controller_->request(host_->publicId()));
    ASSERT_TRUE(waitUntil([&] { return host_->pending() && controller_->pending(); }));
    runTask(host_->consent(true));
    const auto width = [&] { return controller_->videoRenderer()->frameSize().width(); };
    ASSERT_TRUE(waitUntil([&] { return width() == 1920; }, kMediaPatience));

    ASSERT_TRUE(limitMedia(true));
    // The picture shrinks at the host's step; the controller's label follows at its next figures.
    ASSERT_TRUE(waitUntil([&] { return width() > 0 && width() < 1920; }, 60000))
        << controller_->qualityText().toStdString();
    EXPECT_TRUE(waitUntil([&] { return controller_->qualityText().startsWith("Auto (lowered: "); }, 10000))
        << controller_->qualityText().toStdString();

    // Lifted at once: a link that stays narrow lets quality rise and fall again and again, and each
    // quick fall doubles the wait before the next rise (up to 2 minutes).
    ASSERT_TRUE(limitMedia(false));
    QStringList seen;  // the labels on the way, for a failure's message
    ASSERT_TRUE(waitUntil(
        [&] {
            if (seen.isEmpty() || seen.back() != controller_->qualityText()) {
                seen << controller_->qualityText();
            }
            return width() == 1920;
        },
        150000))
        << seen.join('\n').toStdString();
    EXPECT_TRUE(host_->active() && controller_->active());
}

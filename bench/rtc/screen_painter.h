#pragma once
// Paints a coloured patch straight onto the X server's root window, so a screen capture sees the
// screen change at a known moment.
#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

typedef struct _XDisplay Display;

namespace corvane::bench {

class ScreenPainter {
public:
    static constexpr int kX = 100;
    static constexpr int kY = 100;
    static constexpr int kSize = 192;
    // Colours far apart even after VP8 and chroma subsampling: 0xRRGGBB.
    static constexpr std::array<std::uint32_t, 6> kColours = {0xFF0000, 0x00FF00, 0x0000FF,
                                                              0xFFFF00, 0x00FFFF, 0xFF00FF};

    ScreenPainter();
    ~ScreenPainter();
    bool ready() const { return display_ != nullptr; }

    // Fills the patch with colour index and returns when the server has done it.
    std::chrono::steady_clock::time_point paint(std::size_t colour);

    // Fills a small patch away from the measured one with a grey that changes with step, so the
    // screen keeps changing (a playing video) while the patch is measured.
    void stir(std::size_t step);

    // Shows frame `step` of a 640×360 moving picture (a textured scene panning sideways) away from
    // the measured patch, as a video playing in a window.
    void play(std::size_t step);

    // The index of the colour nearest to (r, g, b), or -1 when none is near.
    static int classify(int r, int g, int b);

private:
    Display* display_ = nullptr;
    std::vector<std::uint32_t> scene_;  // twice the picture's width, panned across
};

}  // namespace corvane::bench

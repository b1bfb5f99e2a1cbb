#pragma once
// Shared-memory images that the X server writes screen reads into. A frame goes on as a GstBuffer
// without a copy and comes back for the next read once every holder let go of it; frames still
// held when the reader stops are unmapped when their last holder lets go. Only a few free frames
// are kept: those that came back after a busy spell are unmapped at the next read.
#include <gst/gst.h>

#include <memory>
#include <mutex>
#include <vector>

typedef struct _XDisplay Display;
struct _XImage;

namespace corvane::rtc {

class ShmFrames : public std::enable_shared_from_this<ShmFrames> {
public:
    struct Frame;

    // display must stay open until close().
    static std::shared_ptr<ShmFrames> create(Display* display);
    ~ShmFrames();
    ShmFrames(const ShmFrames&) = delete;
    ShmFrames& operator=(const ShmFrames&) = delete;

    // A free frame of width×height, made when none is free; null when the server refuses one. Lets
    // go of the free frames past the few kept. On the reader's thread.
    Frame* take(int width, int height);
    static _XImage* image(Frame* frame);
    // A frame that was not handed on.
    void giveBack(Frame* frame);
    // The frame as a buffer; the frame comes back when the buffer is freed.
    GstBuffer* wrap(Frame* frame);
    // On the reader's thread, before the display closes: frees the free frames.
    void close();

private:
    explicit ShmFrames(Display* display) : display_(display) {}
    static void destroy(Frame* frame);
    static void returned(gpointer data);

    Display* display_;
    std::mutex mutex_;
    bool open_ = true;
    std::vector<Frame*> free_;
};

}  // namespace corvane::rtc

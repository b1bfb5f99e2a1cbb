#include "rtc/shm_frames.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace corvane::rtc {

namespace {

// Free frames kept for the next reads. A quiet screen reads into three frames by turns (one being
// read, one waiting for the preview, one shown), so one is free between reads. While the machine is
// busy its holders (an encoder behind, a preview not painted yet) keep more for longer; once they
// let go, the frames past these are unmapped instead of being kept for a busy spell to come.
constexpr std::size_t kSpareFrames = 2;

}  // namespace

struct ShmFrames::Frame {
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    int width = 0;
    int height = 0;
    std::size_t bytes = 0;
    std::weak_ptr<ShmFrames> owner;
};

std::shared_ptr<ShmFrames> ShmFrames::create(Display* display) {
    return std::shared_ptr<ShmFrames>(new ShmFrames(display));
}

ShmFrames::~ShmFrames() {
    for (Frame* frame : free_) {
        destroy(frame);
    }
}

ShmFrames::Frame* ShmFrames::take(int width, int height) {
    {
        std::lock_guard lock(mutex_);
        while (free_.size() > kSpareFrames) {
            XShmDetach(display_, &free_.front()->segment);
            destroy(free_.front());
            free_.erase(free_.begin());
        }
        while (!free_.empty()) {
            Frame* frame = free_.back();
            free_.pop_back();
            if (frame->width == width && frame->height == height) {
                return frame;
            }
            XShmDetach(display_, &frame->segment);
            destroy(frame);
        }
    }
    auto frame = std::make_unique<Frame>();
    frame->width = width;
    frame->height = height;
    const int screen = DefaultScreen(display_);
    frame->image = XShmCreateImage(display_, DefaultVisual(display_, screen), DefaultDepth(display_, screen),
                                   ZPixmap, nullptr, &frame->segment, width, height);
    if (frame->image == nullptr) {
        return nullptr;
    }
    frame->bytes = static_cast<std::size_t>(frame->image->bytes_per_line) * height;
    frame->segment.shmid = shmget(IPC_PRIVATE, frame->bytes, IPC_CREAT | 0600);
    if (frame->segment.shmid < 0) {
        XDestroyImage(frame->image);
        return nullptr;
    }
    frame->segment.shmaddr = static_cast<char*>(shmat(frame->segment.shmid, nullptr, 0));
    frame->image->data = frame->segment.shmaddr;
    // Its pages are made in one go here rather than one fault at a time when the first picture read
    // into it is converted: thousands of faults for a 1080p frame, tens of milliseconds on a virtual
    // machine. A kernel without this leaves them to the faults.
    if (frame->segment.shmaddr != reinterpret_cast<char*>(-1)) {
        madvise(frame->segment.shmaddr, frame->bytes, MADV_POPULATE_WRITE);
    }
    frame->segment.readOnly = False;
    const bool attached = frame->segment.shmaddr != reinterpret_cast<char*>(-1) &&
                          XShmAttach(display_, &frame->segment) && XSync(display_, False) >= 0;
    // Gone from the system once both sides detached.
    shmctl(frame->segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
        destroy(frame.release());
        return nullptr;
    }
    frame->owner = weak_from_this();
    return frame.release();
}

XImage* ShmFrames::image(Frame* frame) {
    return frame->image;
}

void ShmFrames::giveBack(Frame* frame) {
    std::lock_guard lock(mutex_);
    if (open_) {
        free_.push_back(frame);
    } else {
        destroy(frame);
    }
}

GstBuffer* ShmFrames::wrap(Frame* frame) {
    return gst_buffer_new_wrapped_full(static_cast<GstMemoryFlags>(0), frame->segment.shmaddr, frame->bytes,
                                       0, frame->bytes, frame, &ShmFrames::returned);
}

void ShmFrames::returned(gpointer data) {
    auto* frame = static_cast<Frame*>(data);
    if (const std::shared_ptr<ShmFrames> owner = frame->owner.lock()) {
        owner->giveBack(frame);
    } else {
        destroy(frame);
    }
}

void ShmFrames::close() {
    std::lock_guard lock(mutex_);
    open_ = false;
    for (Frame* frame : free_) {
        XShmDetach(display_, &frame->segment);
        destroy(frame);
    }
    free_.clear();
}

void ShmFrames::destroy(Frame* frame) {
    if (frame->segment.shmaddr != nullptr && frame->segment.shmaddr != reinterpret_cast<char*>(-1)) {
        shmdt(frame->segment.shmaddr);
    }
    if (frame->image != nullptr) {
        frame->image->data = nullptr;
        XDestroyImage(frame->image);
    }
    delete frame;
}

}  // namespace corvane::rtc

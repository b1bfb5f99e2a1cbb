#pragma once
// Shows a video source in the UI: keeps the latest frame as a QImage (sharing the decoder's
// memory), with its size, and tells when a new one arrived. Frames that arrive faster than the UI
// takes them replace each other; only the newest is kept.
#include <QImage>
#include <QObject>
#include <memory>

namespace corvane::rtc {

class SampleTap;

class VideoRenderer : public QObject {
    Q_OBJECT
public:
    explicit VideoRenderer(QObject* parent = nullptr);
    ~VideoRenderer() override;

    // Shows source's frames from now on (a remote video or a local capture); none detaches. The
    // last frame stays until the next one arrives or the source is detached.
    void setSource(std::shared_ptr<SampleTap> source);
    bool streamAttached() const { return source_ != nullptr; }

    // Null before the first frame.
    QImage latestFrame() const { return frame_; }
    QSize frameSize() const { return frame_.size(); }

    struct Mailbox;

signals:
    void frameChanged();
    void attachedChanged(bool attached);

private:
    void takeFrame();

    std::shared_ptr<Mailbox> mailbox_;
    std::shared_ptr<SampleTap> source_;
    int token_ = 0;
    QImage frame_;
};

}  // namespace corvane::rtc

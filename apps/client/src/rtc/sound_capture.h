#pragma once
// Captures the computer's sound (the default output's monitor on the sound server) into 48 kHz
// stereo chunks on a pipeline of its own; or a test tone where no sound server runs.
#include <QObject>
#include <memory>
#include <optional>

#include "rtc/gst_ref.h"
#include "rtc/pipeline_bus_watch.h"
#include "rtc/sample_tap.h"

namespace corvane::rtc {

class SoundCapture : public QObject {
    Q_OBJECT
public:
    enum class Source { ComputerSound, TestTone };

    explicit SoundCapture(Source source, QObject* parent = nullptr);
    ~SoundCapture() override;

    // Why the computer's sound cannot be captured here (no sound server, no monitor source); none
    // when it can. Asks the sound server, so it may take a moment.
    static std::optional<QString> computerSoundUnavailable();

    // Starts capturing; throws RtcError when the pipeline cannot be built or started.
    void start();

    std::shared_ptr<SampleTap> samples() const { return samples_; }
    const QString& trackId() const { return trackId_; }

signals:
    // The capture stopped on its own (the sound server went away).
    void ended(const QString& why);

private:
    Source source_;
    QString trackId_;
    std::shared_ptr<SampleTap> samples_ = std::make_shared<SampleTap>();
    GstRef<GstElement> pipeline_;
    std::unique_ptr<PipelineBusWatch> busWatch_;
};

}  // namespace corvane::rtc

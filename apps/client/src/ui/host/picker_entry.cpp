#include "ui/host/picker_entry.h"

#include "ui/host/host_texts.h"

namespace corvane::ui {

namespace {
bool isScreen(const rtc::CaptureSource& source) {
    return source.target.kind == rtc::CaptureTarget::Kind::Display;
}
}  // namespace

QList<PickerEntry> pickerEntries(const std::vector<rtc::CaptureSource>& sources) {
    int screens = 0;
    for (const rtc::CaptureSource& source : sources) {
        screens += isScreen(source) ? 1 : 0;
    }
    QList<PickerEntry> entries;
    int index = 0;
    for (const rtc::CaptureSource& source : sources) {
        const bool screen = isScreen(source);
        entries << PickerEntry{source.id, captureSourceLabel(source.name, screen, screens, index), screen,
                               screen ? source.target.displayId : QString(), source.thumbnail};
        index += screen ? 1 : 0;
    }
    return entries;
}

int screenCount(const QList<PickerEntry>& entries) {
    int count = 0;
    for (const PickerEntry& entry : entries) {
        count += entry.screen ? 1 : 0;
    }
    return count;
}

}  // namespace corvane::ui

#pragma once
// One row of the screen picker: a screen or window this desk can share.
#include <QImage>
#include <QList>
#include <QString>
#include <vector>

#include "rtc/capture_sources.h"

namespace corvane::ui {

struct PickerEntry {
    QString id;     // the capture source's id, which the consent names
    QString label;  // as captureSourceLabel writes it
    bool screen = false;
    QString displayId;  // a screen's display (its output), empty for a window
    QImage thumbnail;   // null when none came with the listing
};

// One entry per source, in the listing's order, with the labels the picker shows.
QList<PickerEntry> pickerEntries(const std::vector<rtc::CaptureSource>& sources);
int screenCount(const QList<PickerEntry>& entries);

}  // namespace corvane::ui

#pragma once
// What a screen capture records: one display (an XRandR output's rectangle of the X screen) or one
// window.
#include <QRect>
#include <QString>

namespace corvane::rtc {

struct CaptureTarget {
    enum class Kind { Display, Window };
    Kind kind = Kind::Display;
    QString displayId;         // the output's name ("screen" when the server has no outputs)
    QRect region;              // Display: the output's rectangle on the X screen
    unsigned long window = 0;  // Window: its X id

    static CaptureTarget display(const QString& id, const QRect& region) {
        return CaptureTarget{Kind::Display, id, region, 0};
    }
    static CaptureTarget windowWithId(unsigned long xid) {
        return CaptureTarget{Kind::Window, QString(), QRect(), xid};
    }
};

}  // namespace corvane::rtc

#include "ui/elements/line_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "theme/palette.h"
#include "ui/elements/icon_cache.h"

namespace corvane::ui {

namespace {

// Draws on a square of side 1; the painter is scaled to the icon's size.
class IconSketch {
public:
    explicit IconSketch(QPainter& painter) : painter_(painter) {}

    void line(qreal x1, qreal y1, qreal x2, qreal y2) { painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2)); }
    void polyline(std::initializer_list<QPointF> points) {
        painter_.drawPolyline(points.begin(), static_cast<int>(points.size()));
    }
    void box(qreal x, qreal y, qreal w, qreal h, qreal radius = 0.06) {
        painter_.drawRoundedRect(QRectF(x, y, w, h), radius, radius);
    }
    void circle(qreal cx, qreal cy, qreal r) { painter_.drawEllipse(QPointF(cx, cy), r, r); }
    void arc(qreal cx, qreal cy, qreal r, int startDegrees, int spanDegrees) {
        painter_.drawArc(QRectF(cx - r, cy - r, 2 * r, 2 * r), startDegrees * 16, spanDegrees * 16);
    }
    void dot(qreal cx, qreal cy, qreal r) {
        painter_.save();
        painter_.setBrush(painter_.pen().color());
        painter_.setPen(Qt::NoPen);
        painter_.drawEllipse(QPointF(cx, cy), r, r);
        painter_.restore();
    }
    void path(const QPainterPath& shape) { painter_.drawPath(shape); }

    // An arrow head at (x, y) pointing in the direction (dx, dy), each arm `length` long.
    void head(qreal x, qreal y, qreal dx, qreal dy, qreal length = 0.16) {
        line(x, y, x - length * (dx + dy), y - length * (dy - dx));
        line(x, y, x - length * (dx - dy), y - length * (dy + dx));
    }

private:
    QPainter& painter_;
};

void clipboardOutline(IconSketch& s) {
    s.box(0.2, 0.16, 0.6, 0.72);
    s.box(0.36, 0.09, 0.28, 0.13, 0.03);
}

void speakerCone(IconSketch& s) {
    QPainterPath cone;
    cone.moveTo(0.12, 0.38);
    cone.lineTo(0.28, 0.38);
    cone.lineTo(0.48, 0.2);
    cone.lineTo(0.48, 0.8);
    cone.lineTo(0.28, 0.62);
    cone.lineTo(0.12, 0.62);
    cone.closeSubpath();
    s.path(cone);
}

// Four marks pointing in to the middle.
void cornersIn(IconSketch& s) {
    const qreal a = 0.14;
    const qreal b = 0.86;
    const qreal m = 0.36;
    const qreal n = 0.64;
    s.polyline({{a, m}, {m, m}, {m, a}});
    s.polyline({{n, a}, {n, m}, {b, m}});
    s.polyline({{b, n}, {n, n}, {n, b}});
    s.polyline({{m, b}, {m, n}, {a, n}});
}

QPainterPath shieldPath() {
    QPainterPath shield;
    shield.moveTo(0.5, 0.1);
    shield.lineTo(0.82, 0.22);
    shield.cubicTo(0.82, 0.55, 0.7, 0.78, 0.5, 0.9);
    shield.cubicTo(0.3, 0.78, 0.18, 0.55, 0.18, 0.22);
    shield.closeSubpath();
    return shield;
}

void monitor(IconSketch& s) {
    s.box(0.1, 0.15, 0.8, 0.55, 0.05);
    s.line(0.5, 0.7, 0.5, 0.85);
    s.line(0.3, 0.85, 0.7, 0.85);
}

// A round face with a mark: "!" (dotBelow) or "i".
void roundMark(IconSketch& s, bool dotBelow) {
    s.circle(0.5, 0.5, 0.36);
    if (dotBelow) {
        s.line(0.5, 0.3, 0.5, 0.55);
        s.dot(0.5, 0.68, 0.06);
    } else {
        s.line(0.5, 0.45, 0.5, 0.7);
        s.dot(0.5, 0.32, 0.06);
    }
}

void drawPicture(IconSketch& s, LineIcon icon) {
    switch (icon) {
        case LineIcon::ScreenShare:
            monitor(s);
            s.line(0.5, 0.55, 0.5, 0.3);
            s.head(0.5, 0.3, 0, -1, 0.1);
            break;
        case LineIcon::Monitor:
            monitor(s);
            break;
        case LineIcon::AppWindow:
            s.box(0.12, 0.18, 0.76, 0.64, 0.05);
            s.line(0.12, 0.34, 0.88, 0.34);
            break;
        case LineIcon::Television:
            s.box(0.1, 0.28, 0.8, 0.55, 0.05);
            s.line(0.35, 0.1, 0.5, 0.28);
            s.line(0.65, 0.1, 0.5, 0.28);
            break;
        case LineIcon::Timer:
            s.circle(0.5, 0.54, 0.32);
            s.line(0.5, 0.54, 0.5, 0.36);
            s.line(0.4, 0.1, 0.6, 0.1);
            break;
        case LineIcon::Bell: {
            QPainterPath bell;
            bell.moveTo(0.22, 0.72);
            bell.cubicTo(0.3, 0.6, 0.26, 0.2, 0.5, 0.18);
            bell.cubicTo(0.74, 0.2, 0.7, 0.6, 0.78, 0.72);
            bell.closeSubpath();
            s.path(bell);
            s.line(0.44, 0.84, 0.56, 0.84);
            s.line(0.1, 0.3, 0.16, 0.4);
            s.line(0.9, 0.3, 0.84, 0.4);
            break;
        }
        case LineIcon::VerifiedUser:
            // A shield with a tick.
            s.path(shieldPath());
            s.polyline({{0.36, 0.5}, {0.46, 0.6}, {0.65, 0.4}});
            break;
        case LineIcon::ShieldCrossed:
            s.path(shieldPath());
            s.line(0.08, 0.08, 0.92, 0.92);
            break;
        case LineIcon::PadlockClock:
            // A padlock with a small clock over its lower right corner.
            s.box(0.1, 0.42, 0.5, 0.42, 0.05);
            s.arc(0.35, 0.34, 0.15, 0, 180);
            s.line(0.2, 0.34, 0.2, 0.42);
            s.line(0.5, 0.34, 0.5, 0.42);
            s.circle(0.73, 0.73, 0.19);
            s.polyline({{0.73, 0.62}, {0.73, 0.73}, {0.82, 0.73}});
            break;
        case LineIcon::Phone:
            s.box(0.3, 0.1, 0.4, 0.8, 0.08);
            s.line(0.45, 0.8, 0.55, 0.8);
            break;
        case LineIcon::Globe:
            s.circle(0.5, 0.5, 0.38);
            s.path([] {
                QPainterPath meridian;
                meridian.addEllipse(QRectF(0.34, 0.12, 0.32, 0.76));
                return meridian;
            }());
            s.line(0.12, 0.5, 0.88, 0.5);
            break;
        case LineIcon::Error:
            roundMark(s, true);
            break;
        case LineIcon::Information:
            roundMark(s, false);
            break;
        case LineIcon::Warning: {
            QPainterPath triangle;
            triangle.moveTo(0.5, 0.12);
            triangle.lineTo(0.9, 0.84);
            triangle.lineTo(0.1, 0.84);
            triangle.closeSubpath();
            s.path(triangle);
            s.line(0.5, 0.38, 0.5, 0.6);
            s.dot(0.5, 0.72, 0.06);
            break;
        }
        case LineIcon::Tool:
            // A wrench.
            s.line(0.2, 0.8, 0.55, 0.45);
            s.arc(0.67, 0.33, 0.19, -45, 270);
            break;
        case LineIcon::Download:
            s.line(0.5, 0.15, 0.5, 0.65);
            s.head(0.5, 0.65, 0, 1, 0.2);
            s.line(0.2, 0.85, 0.8, 0.85);
            break;
        default:
            break;
    }
}

void drawLineIcon(IconSketch& s, LineIcon icon) {
    switch (icon) {
        case LineIcon::Chat: {
            QPainterPath bubble;
            bubble.addRoundedRect(QRectF(0.12, 0.16, 0.76, 0.52), 0.12, 0.12);
            s.path(bubble);
            s.polyline({{0.3, 0.68}, {0.26, 0.86}, {0.46, 0.68}});
            s.line(0.28, 0.36, 0.72, 0.36);
            s.line(0.28, 0.5, 0.58, 0.5);
            break;
        }
        case LineIcon::Keyboard:
            s.box(0.08, 0.24, 0.84, 0.52, 0.08);
            for (const qreal x : {0.24, 0.4, 0.56, 0.72}) {
                s.dot(x, 0.4, 0.035);
            }
            s.line(0.3, 0.6, 0.7, 0.6);
            break;
        case LineIcon::ReleaseKeys:
            // A key cap with an arrow rising from it.
            s.box(0.18, 0.52, 0.64, 0.34, 0.08);
            s.line(0.5, 0.42, 0.5, 0.1);
            s.head(0.5, 0.1, 0, -1);
            break;
        case LineIcon::Minimize:
            s.box(0.12, 0.16, 0.76, 0.68, 0.08);
            s.line(0.3, 0.66, 0.7, 0.66);
            break;
        case LineIcon::Clipboard:
            clipboardOutline(s);
            s.line(0.34, 0.44, 0.66, 0.44);
            s.line(0.34, 0.6, 0.58, 0.6);
            break;
        case LineIcon::ClipboardSend:
            clipboardOutline(s);
            s.line(0.5, 0.74, 0.5, 0.38);
            s.head(0.5, 0.38, 0, -1, 0.12);
            break;
        case LineIcon::ClipboardGet:
            clipboardOutline(s);
            s.line(0.5, 0.36, 0.5, 0.72);
            s.head(0.5, 0.72, 0, 1, 0.12);
            break;
        case LineIcon::Speaker:
            speakerCone(s);
            s.arc(0.5, 0.5, 0.16, -50, 100);
            s.arc(0.5, 0.5, 0.32, -50, 100);
            break;
        case LineIcon::SpeakerMuted:
            speakerCone(s);
            s.line(0.62, 0.38, 0.86, 0.62);
            s.line(0.86, 0.38, 0.62, 0.62);
            break;
        case LineIcon::ActualSize:
            s.box(0.1, 0.18, 0.8, 0.64, 0.06);
            s.polyline({{0.3, 0.4}, {0.36, 0.36}, {0.36, 0.64}});
            s.dot(0.5, 0.44, 0.035);
            s.dot(0.5, 0.58, 0.035);
            s.polyline({{0.6, 0.4}, {0.66, 0.36}, {0.66, 0.64}});
            break;
        case LineIcon::Fullscreen:
            // A screen with an arrow opening it out to both corners.
            s.box(0.1, 0.16, 0.8, 0.68, 0.06);
            s.line(0.32, 0.66, 0.68, 0.34);
            s.polyline({{0.5, 0.34}, {0.68, 0.34}, {0.68, 0.5}});
            s.polyline({{0.32, 0.5}, {0.32, 0.66}, {0.5, 0.66}});
            break;
        case LineIcon::ExitFullscreen:
            cornersIn(s);
            break;
        case LineIcon::Camera:
            s.box(0.08, 0.28, 0.84, 0.56, 0.08);
            s.polyline({{0.3, 0.28}, {0.38, 0.16}, {0.62, 0.16}, {0.7, 0.28}});
            s.circle(0.5, 0.56, 0.15);
            break;
        case LineIcon::Mouse:
            s.box(0.28, 0.1, 0.44, 0.8, 0.22);
            s.line(0.5, 0.1, 0.5, 0.36);
            break;
        case LineIcon::Eye: {
            QPainterPath lids;
            lids.moveTo(0.08, 0.5);
            lids.quadTo(0.5, 0.08, 0.92, 0.5);
            lids.quadTo(0.5, 0.92, 0.08, 0.5);
            s.path(lids);
            s.circle(0.5, 0.5, 0.13);
            break;
        }
        case LineIcon::Grip:
            for (const qreal x : {0.3, 0.5, 0.7}) {
                s.dot(x, 0.38, 0.05);
                s.dot(x, 0.62, 0.05);
            }
            break;
        case LineIcon::ArrowUp:
            s.polyline({{0.22, 0.64}, {0.5, 0.36}, {0.78, 0.64}});
            break;
        case LineIcon::ArrowDown:
            s.polyline({{0.22, 0.36}, {0.5, 0.64}, {0.78, 0.36}});
            break;
        case LineIcon::Close:
            s.line(0.26, 0.26, 0.74, 0.74);
            s.line(0.74, 0.26, 0.26, 0.74);
            break;
        case LineIcon::Send: {
            // A paper plane.
            QPainterPath plane;
            plane.moveTo(0.1, 0.44);
            plane.lineTo(0.88, 0.14);
            plane.lineTo(0.6, 0.88);
            plane.lineTo(0.46, 0.56);
            plane.closeSubpath();
            s.path(plane);
            s.line(0.46, 0.56, 0.88, 0.14);
            break;
        }
        case LineIcon::File: {
            QPainterPath page;
            page.moveTo(0.58, 0.1);
            page.lineTo(0.22, 0.1);
            page.lineTo(0.22, 0.9);
            page.lineTo(0.78, 0.9);
            page.lineTo(0.78, 0.3);
            page.closeSubpath();
            s.path(page);
            s.polyline({{0.58, 0.1}, {0.58, 0.3}, {0.78, 0.3}});
            break;
        }
        case LineIcon::BookmarkAdd:
            s.polyline({{0.6, 0.12}, {0.22, 0.12}, {0.22, 0.88}, {0.44, 0.7}, {0.66, 0.88}, {0.66, 0.5}});
            s.line(0.78, 0.12, 0.78, 0.4);
            s.line(0.64, 0.26, 0.92, 0.26);
            break;
        case LineIcon::Connect:
            s.line(0.14, 0.5, 0.84, 0.5);
            s.head(0.84, 0.5, 1, 0, 0.22);
            break;
        case LineIcon::Key:
            s.circle(0.3, 0.5, 0.17);
            s.line(0.47, 0.5, 0.9, 0.5);
            s.line(0.78, 0.5, 0.78, 0.66);
            s.line(0.66, 0.5, 0.66, 0.62);
            break;
        case LineIcon::Rename: {
            // A pencil over a line.
            QPainterPath pencil;
            pencil.moveTo(0.2, 0.66);
            pencil.lineTo(0.64, 0.22);
            pencil.lineTo(0.78, 0.36);
            pencil.lineTo(0.34, 0.8);
            pencil.lineTo(0.16, 0.84);
            pencil.closeSubpath();
            s.path(pencil);
            s.line(0.56, 0.3, 0.7, 0.44);
            break;
        }
        case LineIcon::Trash:
            s.line(0.14, 0.24, 0.86, 0.24);
            s.polyline({{0.38, 0.24}, {0.4, 0.12}, {0.6, 0.12}, {0.62, 0.24}});
            s.polyline({{0.22, 0.24}, {0.28, 0.88}, {0.72, 0.88}, {0.78, 0.24}});
            s.line(0.43, 0.4, 0.43, 0.72);
            s.line(0.57, 0.4, 0.57, 0.72);
            break;
        case LineIcon::Retry:
            // A circling arrow.
            s.arc(0.5, 0.52, 0.32, 100, 290);
            s.head(0.46, 0.2, 1, 0, 0.14);
            break;
        case LineIcon::Power:
            s.arc(0.5, 0.54, 0.32, 125, -250);
            s.line(0.5, 0.1, 0.5, 0.48);
            break;
        case LineIcon::SignOut:
            s.polyline({{0.5, 0.18}, {0.5, 0.12}, {0.14, 0.12}, {0.14, 0.88}, {0.5, 0.88}, {0.5, 0.82}});
            s.line(0.36, 0.5, 0.9, 0.5);
            s.head(0.9, 0.5, 1, 0, 0.16);
            break;
        case LineIcon::Plus:
            s.line(0.5, 0.2, 0.5, 0.8);
            s.line(0.2, 0.5, 0.8, 0.5);
            break;
        case LineIcon::OpenExternal:
            // A box with an arrow leaving it at the top right.
            s.polyline({{0.46, 0.16}, {0.16, 0.16}, {0.16, 0.84}, {0.84, 0.84}, {0.84, 0.54}});
            s.line(0.44, 0.56, 0.86, 0.14);
            s.polyline({{0.58, 0.14}, {0.86, 0.14}, {0.86, 0.42}});
            break;
        case LineIcon::Adjust:
            // Two sliders.
            s.line(0.12, 0.34, 0.88, 0.34);
            s.line(0.12, 0.68, 0.88, 0.68);
            s.circle(0.36, 0.34, 0.09);
            s.circle(0.64, 0.68, 0.09);
            break;
        default:
            drawPicture(s, icon);
            break;
    }
}

}  // namespace

QPixmap lineIconPixmap(LineIcon icon, const QColor& colour, int size, qreal devicePixelRatio) {
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size, size);
    // About 1.6 px at the common sizes, never thinner than 1.25 px nor bolder than 2.25 px at the
    // pictures' sizes.
    const qreal stroke = std::clamp(size / 10.0, 1.25, 2.25);
    painter.setPen(QPen(colour, stroke / size, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    IconSketch sketch(painter);
    drawLineIcon(sketch, icon);
    return pixmap;
}

QIcon lineIcon(LineIcon icon, const QColor& colour, int size) {
    const QColor muted = corvane::palette().muted;
    const QString look = QStringLiteral("line %1 %2 %3 %4")
                             .arg(static_cast<int>(icon))
                             .arg(colour.rgba())
                             .arg(muted.rgba())
                             .arg(size);
    return sharedIcons().icon(look, [&] {
        QIcon result;
        for (const qreal ratio : {1.0, 2.0}) {
            result.addPixmap(lineIconPixmap(icon, colour, size, ratio), QIcon::Normal);
            result.addPixmap(lineIconPixmap(icon, muted, size, ratio), QIcon::Disabled);
        }
        return result;
    });
}

}  // namespace corvane::ui

#include "ui/session/screenshot_rules.h"

#include <QBuffer>

#include "locale/language.h"

namespace corvane::ui {

bool hasVisiblePixels(const QByteArray& rgba) {
    const qsizetype pixels = rgba.size() / 4;
    for (qsizetype i = 0; i < pixels; i += 97) {
        if (rgba[i * 4 + 3] != 0) {
            return true;
        }
    }
    return pixels > 0 && rgba[(pixels - 1) * 4 + 3] != 0;
}

std::optional<QByteArray> framePng(const QImage& frame) {
    if (frame.isNull()) {
        return std::nullopt;
    }
    const QImage rgba = frame.convertToFormat(QImage::Format_RGBA8888);
    // Rows may be padded: the bytes of the pixels alone.
    QByteArray raw;
    raw.reserve(qsizetype(rgba.width()) * rgba.height() * 4);
    for (int y = 0; y < rgba.height(); ++y) {
        raw.append(reinterpret_cast<const char*>(rgba.constScanLine(y)), qsizetype(rgba.width()) * 4);
    }
    if (!hasVisiblePixels(raw)) {
        return std::nullopt;
    }
    QByteArray png;
    QBuffer sink(&png);
    sink.open(QIODevice::WriteOnly);
    if (!rgba.save(&sink, "PNG") || png.isEmpty()) {
        return std::nullopt;
    }
    return png;
}

QString noPictureYetText() {
    return corvane::tr(QStringLiteral("There is no picture to capture yet."));
}

QString notCapturedText() {
    return corvane::tr(QStringLiteral(
        "The picture could not be captured on this device. Use the web console to take screenshots."));
}

QString savedText(const QString& path) {
    return corvane::tr(QStringLiteral("Screenshot saved: {path}")).replace(QStringLiteral("{path}"), path);
}

QString notSavedText(const QString& reason) {
    return corvane::tr(QStringLiteral("The screenshot could not be saved: {reason}"))
        .replace(QStringLiteral("{reason}"), reason);
}

}  // namespace corvane::ui

#pragma once
// Whether the desktop prefers light or dark: the desktop portal's "color-scheme" setting when a
// portal answers with a preference, else the lightness of the platform palette. Follows changes of
// both and emits changed().
#include <QDBusVariant>
#include <QObject>
#include <optional>

#include "theme/palette.h"

namespace corvane {

// The portal's color-scheme value: 1 prefers dark, 2 prefers light, 0 (or no portal) has no
// preference, and then the platform palette decides.
Brightness brightnessFrom(std::optional<uint> portalColorScheme, bool platformPaletteIsLight);

class SystemBrightness : public QObject {
    Q_OBJECT
public:
    explicit SystemBrightness(QObject* parent = nullptr);
    Brightness brightness() const;

signals:
    void changed();

private slots:
    void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void askPortal();
    void setPortalScheme(std::optional<uint> scheme);
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::optional<uint> portalScheme_;
};

}  // namespace corvane

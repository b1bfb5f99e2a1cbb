#pragma once
// The two constant colour sets of the application. One is in use at any time; screens read it
// through palette() so a change of theme or of the desktop's brightness reaches every screen.
#include <QColor>

namespace corvane {

enum class Brightness { Dark, Light };
enum class AppTheme { System, Dark, Light };

struct Palette {
    Brightness brightness;
    QColor seed;
    QColor brandTaupe;  // first half of the product name
    QColor cream;       // focus ring, second half of the product name
    QColor secondary;
    QColor surfaceBackground;
    QColor surfacePanel;
    QColor surfaceBorder;
    QColor sessionTint;  // a session this desk controls
    QColor hostTint;     // this screen is shared
    QColor accent;
    QColor onAccent;
    QColor textColor;
    QColor muted;
    QColor green;  // online, connected, success
    QColor warningColor;
    QColor danger;
    QColor chatMine;
    QColor chatTheirs;
};

const Palette& darkPalette();
const Palette& lightPalette();

// Light for the light theme, and for the system theme on a light desktop; dark otherwise.
const Palette& choosePalette(AppTheme theme, Brightness platform);

// The palette in use: the dark set until the application first chooses.
const Palette& palette();
void setPalette(const Palette& chosen);

}  // namespace corvane

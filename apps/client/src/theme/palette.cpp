#include "theme/palette.h"

namespace corvane {

namespace {
const Palette* current = nullptr;
}

const Palette& darkPalette() {
    static const Palette dark{Brightness::Dark, QColor(0x89C4C6), QColor(0xA29F8F), QColor(0xFDF0C9),
                              QColor(0xCFC7AC), QColor(0x060B0C), QColor(0x0B1415), QColor(0x1F2C2D),
                              QColor(0x13292B), QColor(0x332815), QColor(0x89C4C6), QColor(0x2B2C2A),
                              QColor(0xEBE7D9), QColor(0xB8B4A4), QColor(0x34D399), QColor(0xFFC107),
                              QColor(0xF43F5E), QColor(0x13292B), QColor(0x060B0C)};
    return dark;
}

const Palette& lightPalette() {
    static const Palette light{Brightness::Light, QColor(0x2D6A6D), QColor(0x5C584B), QColor(0x3D3420),
                               QColor(0x5E5742),  QColor(0xF4F2EC), QColor(0xFFFFFF), QColor(0xD9D6CC),
                               QColor(0xDCEFEF),  QColor(0xF6ECD4), QColor(0x2D6A6D), QColor(0xFFFFFF),
                               QColor(0x1C1F1E),  QColor(0x4F5451), QColor(0x047857), QColor(0x8A5A00),
                               QColor(0xBE123C),  QColor(0xDCEFEF), QColor(0xF4F2EC)};
    return light;
}

const Palette& choosePalette(AppTheme theme, Brightness platform) {
    const bool light =
        theme == AppTheme::Light || (theme == AppTheme::System && platform == Brightness::Light);
    return light ? lightPalette() : darkPalette();
}

const Palette& palette() {
    return current != nullptr ? *current : darkPalette();
}

void setPalette(const Palette& chosen) {
    current = &chosen;
}

}  // namespace corvane

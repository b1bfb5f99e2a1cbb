// Renders the update banner (available, downloading, ready), the update-required card and the
// announcement banner (information, warning) to PNG files in both palettes. Run by scripts/screenshots.sh.
//   ui_update_screenshots <output folder>
#include <QApplication>
#include <QDir>
#include <QVBoxLayout>
#include <cstdio>

#include "theme/app_theme.h"
#include "theme/palette.h"
#include "ui/update/announcement_banner.h"
#include "ui/update/update_banner.h"
#include "ui/update/update_required_card.h"
#include "update_scenes.h"

using namespace corvane;
using namespace corvane::ui;
using namespace corvane::ui::testing;

namespace {

bool save(QWidget& widget, const QDir& folder, const QString& name) {
    QCoreApplication::processEvents();
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    const bool saved = widget.grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

// The top of a main window: the element over an empty page.
bool shoot(QWidget* element, int width, const QDir& folder, const QString& name) {
    QWidget window;
    window.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    element->setParent(&window);
    column->addWidget(element);
    column->addStretch(1);
    window.resize(width, 220);
    window.show();
    QCoreApplication::processEvents();
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();  // the pictures show the elements at rest
    }
    return save(window, folder, name);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(folder.path());
    const auto none = [](UpdateAction) {};
    bool ok = true;
    for (const bool dark : {true, false}) {
        const Palette& colours = dark ? darkPalette() : lightPalette();
        setPalette(colours);
        app.setPalette(appColors(colours));
        app.setStyleSheet(appStyleSheet(colours));
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        const std::pair<const char*, update::UpdateStage> stages[] = {
            {"available", update::UpdateStage::idle},
            {"downloading", update::UpdateStage::downloading},
            {"ready", update::UpdateStage::ready},
        };
        for (const auto& [name, stage] : stages) {
            const UpdateFacts facts = offeredFacts(stage);
            ok &= shoot(new UpdateBanner([facts] { return facts; }, none), 900, folder,
                        QStringLiteral("update-banner-%1-%2").arg(QLatin1String(name), theme));
        }
        const UpdateFacts narrow = offeredFacts(update::UpdateStage::ready);
        ok &= shoot(new UpdateBanner([narrow] { return narrow; }, none), 480, folder,
                    QStringLiteral("update-banner-ready-narrow-%1").arg(theme));
        for (const auto level : {AnnouncementLevel::Info, AnnouncementLevel::Warning}) {
            const Announcement shown{"a1", "Maintenance tonight from 22:00 to 23:00 UTC.", level,
                                     QUrl("https://corvane.example/status"), std::nullopt};
            ok &= shoot(new AnnouncementBanner([shown] { return shown; }, [] {}, [] {}), 900, folder,
                        QStringLiteral("announcement-%1-%2")
                            .arg(level == AnnouncementLevel::Info ? QStringLiteral("info")
                                                                  : QStringLiteral("warning"),
                                 theme));
        }
        const UpdateFacts required = requiredFacts();
        ok &= shoot(new UpdateRequiredCard([required] { return required; }, none), 640, folder,
                    QStringLiteral("update-required-card-%1").arg(theme));
    }
    return ok ? 0 : 1;
}

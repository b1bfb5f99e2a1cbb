// A Qt Widgets client for the Xvfb tests: it opens a popup menu, which holds the keyboard and
// pointer grabs as every Qt menu, combo box list and drag does, and reports what happens to it.
//
//   qt_menu_client
//
// Lines out: "menu <x> <y> <width> <height>", the screen rectangle of the menu's "Paste" item once
// the menu is up; "triggered <text>"; "hidden". Lines in: "popup" opens the menu again. The client
// ends when its input closes.
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QWidget window;
    window.setGeometry(600, 100, 300, 200);
    window.show();

    QMenu menu;
    menu.addAction(QStringLiteral("Copy"));
    QAction* paste = menu.addAction(QStringLiteral("Paste"));
    menu.addAction(QStringLiteral("Delete"));
    QObject::connect(&menu, &QMenu::triggered, [](QAction* action) { say("triggered " + action->text()); });
    QObject::connect(&menu, &QMenu::aboutToHide, [] { say(QStringLiteral("hidden")); });
    const auto open = [&] {
        menu.popup(QPoint(650, 150));
        // Reported from the event loop, once the menu is on the screen and holds its grabs.
        QTimer::singleShot(0, &menu, [&] {
            const QRect item = menu.actionGeometry(paste).translated(menu.geometry().topLeft());
            say(QStringLiteral("menu %1 %2 %3 %4")
                    .arg(item.x())
                    .arg(item.y())
                    .arg(item.width())
                    .arg(item.height()));
        });
    };

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            app.quit();
            return;
        }
        if (QByteArray(buffer, static_cast<int>(n)).contains("popup")) {
            open();
        }
    });
    QTimer::singleShot(0, &window, open);
    return app.exec();
}

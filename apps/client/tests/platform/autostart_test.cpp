// Start at log-in as an XDG autostart entry: the Exec quoting of realistic program paths, checked
// against GLib's own reading of a desktop file (key-file unescaping, then the shell-style argument
// split, then "%%" per argument, as desktops built on GLib start an entry); the states of entries
// as desktops leave them; the file operations in a scratch folder; and written entries started by
// GLib's own desktop entry reader, which refuses a program path holding a percent sign.
// GIO names a struct member "signals", which Qt keeps as a macro; the test shares its compile with
// Qt code.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#pragma pop_macro("signals")
#include <glib.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include "core/errors.h"
#include "platform/autostart.h"

namespace corvane {
namespace {

// The argument vector a GLib desktop would start from this Exec value.
QStringList argvAsGlibReads(const QString& exec) {
    const QByteArray file = "[Desktop Entry]\nType=Application\nName=Corvane\nExec=" + exec.toUtf8() + "\n";
    GKeyFile* keys = g_key_file_new();
    QStringList out;
    if (g_key_file_load_from_data(keys, file.constData(), file.size(), G_KEY_FILE_NONE, nullptr)) {
        gchar* value = g_key_file_get_string(keys, "Desktop Entry", "Exec", nullptr);
        gint argc = 0;
        gchar** argv = nullptr;
        if (value != nullptr && g_shell_parse_argv(value, &argc, &argv, nullptr)) {
            for (gint i = 0; i < argc; ++i) {
                out << QString::fromUtf8(argv[i]).replace(QStringLiteral("%%"), QStringLiteral("%"));
            }
            g_strfreev(argv);
        }
        g_free(value);
    }
    g_key_file_free(keys);
    return out;
}

TEST(AutostartExec, RealisticPathsReachTheDesktopWhole) {
    const QString paths[] = {
        QStringLiteral("/opt/corvane/bin/corvane_client"),
        QStringLiteral("/home/ana maria/Apps/Corvane (beta)/corvane_client"),
        QStringLiteral("/home/o'brien/\"quoted\"/corvane_client"),
        QStringLiteral("/home/user/100 done/$HOME/`id`/corvane_client"),
        QStringLiteral("/home/user/back\\slash\\n/corvane_client"),
        QStringLiteral("/home/jürgen/Программы/桌面/corvane_client"),
        QStringLiteral("/mnt/a;b&c|d>e<f~g*h?i#j/corvane_client"),
        QStringLiteral("/home/user/ leading and trailing /corvane_client"),
    };
    for (const QString& path : paths) {
        const std::optional<QString> exec = autostartExec(path);
        ASSERT_TRUE(exec.has_value()) << path.toStdString();
        EXPECT_EQ(argvAsGlibReads(*exec), (QStringList{path, QStringLiteral("--background")}))
            << exec->toStdString();
    }
}

TEST(AutostartExec, PathsThatCannotBeCarriedAreRefused) {
    const QString refused[] = {
        QString(),
        QStringLiteral("corvane_client"),
        QStringLiteral("bin/corvane_client"),
        QStringLiteral("/home/user/line\nbreak/corvane_client"),
        QStringLiteral("/home/user/tab\there/corvane_client"),
        QStringLiteral("/home/user/bell\x07/corvane_client"),
        QStringLiteral("/home/user/del\x7f/corvane_client"),
        QStringLiteral("/home/user/") + QChar(0xd800) + QStringLiteral("/corvane_client"),
        QStringLiteral("/home/user/100% done/corvane_client"),
        QStringLiteral("/home/user/%f %u %%/corvane_client"),
    };
    for (const QString& path : refused) {
        EXPECT_FALSE(autostartExec(path).has_value()) << path.toStdString();
    }
}

TEST(AutostartState, EntriesAsDesktopsLeaveThem) {
    const QString exec = *autostartExec(QStringLiteral("/opt/corvane/bin/corvane_client"));
    const QString ours = autostartEntryText(exec);
    struct Case {
        const char* name;
        std::optional<QString> file;
        AutostartState expected;
    };
    const Case cases[] = {
        {"no file", std::nullopt, AutostartState::missing},
        {"our own entry", ours, AutostartState::ok},
        {"our entry with CRLF line ends", QString(ours).replace(QStringLiteral("\n"), QStringLiteral("\r\n")),
         AutostartState::ok},
        // GNOME's startup applications switch an entry off this way.
        {"switched off by GNOME",
         QStringLiteral("[Desktop Entry]\nType=Application\nExec=%1\nHidden=false\nNoDisplay=false\n"
                        "X-GNOME-Autostart-enabled=false\nName[en_US]=Corvane\nName=Corvane\n")
             .arg(exec),
         AutostartState::disabled},
        // KDE's autostart settings write Hidden=true.
        {"hidden by KDE", ours + QStringLiteral("Hidden=true\n"), AutostartState::disabled},
        {"spaces around the equals sign",
         QStringLiteral("[Desktop Entry]\nExec = %1\nHidden = true\n").arg(exec), AutostartState::disabled},
        {"without --background",
         QStringLiteral("[Desktop Entry]\nExec=\"/opt/corvane/bin/corvane_client\"\n"),
         AutostartState::stale},
        {"another program path",
         QStringLiteral("[Desktop Entry]\nExec=\"/usr/bin/corvane_client\" --background\n"),
         AutostartState::stale},
        {"no Exec at all", QStringLiteral("[Desktop Entry]\nName=Corvane\n"), AutostartState::stale},
        {"Exec and Hidden of an action do not count",
         QStringLiteral("[Desktop Entry]\nExec=%1\n\n[Desktop Action quit]\nExec=other\nHidden=true\n")
             .arg(exec),
         AutostartState::ok},
        {"a comment that looks disabled", ours + QStringLiteral("# Hidden=true\n"), AutostartState::ok},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(autostartStateText(autostartStateOf(c.file, exec)), autostartStateText(c.expected))
            << c.name;
    }
}

TEST(XdgAutostart, WritesRewritesAndRemovesTheEntry) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = home.filePath(QStringLiteral("config/autostart"));
    const QString program = QStringLiteral("/home/ana maria/Corvane (100)/corvane_client");
    XdgAutostart autostart(program, folder);
    EXPECT_EQ(autostart.state(), AutostartState::missing);
    autostart.disable();  // nothing there: nothing to do

    autostart.enable();
    EXPECT_EQ(autostart.state(), AutostartState::ok);
    QFile written(autostart.entryPath());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("corvane.desktop")});
    written.close();

    // The program moved: the entry left behind is stale until it is written again.
    XdgAutostart moved(QStringLiteral("/opt/corvane/corvane_client"), folder);
    EXPECT_EQ(moved.state(), AutostartState::stale);
    moved.enable();
    EXPECT_EQ(moved.state(), AutostartState::ok);

    moved.disable();
    EXPECT_EQ(moved.state(), AutostartState::missing);
    EXPECT_FALSE(QFile::exists(moved.entryPath()));
}

TEST(XdgAutostart, AnUnusablePathIsRefusedBeforeAnythingIsWritten) {
    for (const QString& program : {QStringLiteral("/home/user/line\nbreak/corvane_client"),
                                   QStringLiteral("/home/user/Corvane 100%/corvane_client")}) {
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        XdgAutostart autostart(program, home.path());
        try {
            autostart.enable();
            ADD_FAILURE() << "enable took " << program.toStdString();
        } catch (const ArgumentError& error) {
            EXPECT_STREQ(error.what(), "The application path cannot be used at login");
        }
        EXPECT_EQ(autostart.state(), AutostartState::missing) << program.toStdString();
    }
}

// A program at an awkward path that writes the arguments it was started with into
// $CORVANE_ARGV_OUT, one a line, its own path first.
void placeProgram(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path())) << path.toStdString();
    QFile program(path);
    ASSERT_TRUE(program.open(QIODevice::WriteOnly)) << path.toStdString();
    program.write(
        "#!/bin/sh\n"
        "printf '%s\\n' \"$0\" \"$@\" >\"$CORVANE_ARGV_OUT.part\" && mv \"$CORVANE_ARGV_OUT.part\" "
        "\"$CORVANE_ARGV_OUT\"\n");
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The arguments a GLib desktop starts the entry with, as the program heard them; none when GLib
// refuses the entry.
std::optional<QStringList> startedByGlib(const QString& entry, const QString& out) {
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(QFile::encodeName(entry).constData());
    if (info == nullptr) {
        return std::nullopt;
    }
    qputenv("CORVANE_ARGV_OUT", QFile::encodeName(out));
    GError* error = nullptr;
    const bool launched = g_desktop_app_info_launch_uris_as_manager(
        info, nullptr, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, nullptr, &error);
    g_object_unref(info);
    if (!launched) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
        return std::nullopt;
    }
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(out) && waited.elapsed() < 10000) {
        QThread::msleep(10);
    }
    QFile heard(out);
    if (!heard.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "the program did not start: " << entry.toStdString();
        return std::nullopt;
    }
    QStringList lines = QString::fromUtf8(heard.readAll()).split(QLatin1Char('\n'));
    lines.removeLast();
    return lines;
}

TEST(XdgAutostart, ADesktopOnGlibStartsTheWrittenEntryAsItWasMeant) {
    const QString paths[] = {
        QStringLiteral("/home/ana maria/Apps/Corvane (beta)/corvane_client"),
        QStringLiteral("/home/o'brien/\"quoted\"/corvane_client"),
        QStringLiteral("/home/user/$HOME/`id`/corvane_client"),
        QStringLiteral("/home/user/back\\slash\\n/corvane_client"),
        QStringLiteral("/home/jürgen/Программы/corvane_client"),
        QStringLiteral("/mnt/a;b&c|d>e<f~g*h?i#j/corvane_client"),
        QStringLiteral("/home/user/ leading and trailing /corvane_client"),
    };
    for (const QString& path : paths) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString program = root.path() + path;
        placeProgram(program);
        XdgAutostart autostart(program, root.filePath(QStringLiteral("autostart")));
        autostart.enable();
        EXPECT_EQ(startedByGlib(autostart.entryPath(), root.filePath(QStringLiteral("argv"))),
                  (QStringList{program, QStringLiteral("--background")}))
            << path.toStdString();
    }
}

}  // namespace
}  // namespace corvane

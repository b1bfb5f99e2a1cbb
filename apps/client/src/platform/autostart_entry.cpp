#include "platform/autostart_entry.h"

#include <QStringList>

namespace corvane {

namespace {

// Inside a quoted Exec argument these four need a backslash; the value as a whole then escapes
// every backslash once more.
QString quotedArgument(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '"':
            case '`':
            case '$':
                out += QLatin1String("\\\\");
                out += c;
                break;
            case '\\':
                out += QLatin1String("\\\\\\\\");
                break;
            default:
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

bool carriable(const QString& path) {
    // A percent sign would be written "%%", but desktops built on GLib look the program up before
    // they expand it and find nothing there: such an entry never starts.
    if (path.isEmpty() || !path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('%'))) {
        return false;
    }
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            return false;
        }
    }
    // A lone surrogate has no UTF-8 form.
    return QString::fromUtf8(path.toUtf8()) == path;
}

}  // namespace

QString autostartStateText(AutostartState state) {
    switch (state) {
        case AutostartState::missing:
            return QStringLiteral("AutostartState.missing");
        case AutostartState::disabled:
            return QStringLiteral("AutostartState.disabled");
        case AutostartState::ok:
            return QStringLiteral("AutostartState.ok");
        case AutostartState::stale:
            break;
    }
    return QStringLiteral("AutostartState.stale");
}

std::optional<QString> autostartExec(const QString& program) {
    if (!carriable(program)) {
        return std::nullopt;
    }
    return quotedArgument(program) + QStringLiteral(" --background");
}

QString autostartEntryText(const QString& exec) {
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Corvane\n"
               "Exec=%1\n"
               "Terminal=false\n"
               "X-GNOME-Autostart-enabled=true\n")
        .arg(exec);
}

AutostartState autostartStateOf(const std::optional<QString>& fileText, const QString& exec) {
    if (!fileText) {
        return AutostartState::missing;
    }
    bool inMain = false;
    bool disabled = false;
    std::optional<QString> found;
    for (const QString& raw : fileText->split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMain = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inMain || line.startsWith(QLatin1Char('#')) || equals < 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if ((key == QLatin1String("Hidden") && value == QLatin1String("true")) ||
            (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))) {
            disabled = true;
        } else if (key == QLatin1String("Exec") && !found) {
            found = value;
        }
    }
    if (disabled) {
        return AutostartState::disabled;
    }
    return found == exec ? AutostartState::ok : AutostartState::stale;
}

}  // namespace corvane

#include "locale/time_zone.h"

#include <QTimeZone>
#include <algorithm>
#include <optional>

namespace corvane {

namespace {

std::optional<QTimeZone> chosenZone;

// Qt offers fixed offsets named "UTC+05:00" and the like beside the database's zones; they are no
// IANA names, so they are neither accepted nor offered.
bool qtOffsetName(const QString& name) {
    return name.startsWith(QLatin1String("UTC")) && name != QLatin1String("UTC");
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

bool validZone(const QString& name) {
    if (name == QLatin1String("auto")) {
        return true;
    }
    return !name.isEmpty() && !qtOffsetName(name) && QTimeZone::isTimeZoneIdAvailable(name.toUtf8());
}

void setTimeZone(const QString& name) {
    if (name == QLatin1String("auto") || !validZone(name)) {
        chosenZone.reset();
        return;
    }
    chosenZone = QTimeZone(name.toUtf8());
}

QDateTime inZone(const QDateTime& moment) {
    return chosenZone ? moment.toTimeZone(*chosenZone) : moment.toLocalTime();
}

QString clockText(const QDateTime& moment) {
    const QTime t = inZone(moment).time();
    const int hour = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1:%2 %3").arg(hour).arg(twoDigits(t.minute()), t.hour() >= 12 ? "PM" : "AM");
}

QString dateTimeText(const QDateTime& moment) {
    const QDate d = inZone(moment).date();
    return QStringLiteral("%1/%2/%3, %4").arg(d.month()).arg(d.day()).arg(d.year()).arg(clockText(moment));
}

QString fileStamp(const QDateTime& moment) {
    const QDateTime local = inZone(moment);
    const QDate d = local.date();
    const QTime t = local.time();
    return QStringLiteral("%1-%2-%3 %4-%5-%6")
        .arg(d.year())
        .arg(twoDigits(d.month()), twoDigits(d.day()), twoDigits(t.hour()), twoDigits(t.minute()),
             twoDigits(t.second()));
}

QString zoneLabel(const QDateTime& moment) {
    const int minutes = inZone(moment).offsetFromUtc() / 60;  // truncates toward zero
    const int whole = std::abs(minutes);
    QString text = QStringLiteral("UTC%1%2").arg(minutes < 0 ? "-" : "+").arg(whole / 60);
    if (whole % 60 != 0) {
        text += QLatin1Char(':') + twoDigits(whole % 60);
    }
    if (chosenZone) {
        return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(chosenZone->id()), text);
    }
    return text;
}

const QStringList& zoneNames() {
    static const QStringList names = [] {
        QStringList all;
        for (const QByteArray& id : QTimeZone::availableTimeZoneIds()) {
            const QString name = QString::fromUtf8(id);
            if (!name.startsWith(QLatin1String("UTC")) && !name.startsWith(QLatin1String("Etc/"))) {
                all.append(name);
            }
        }
        std::sort(all.begin(), all.end());  // QString's operator< compares code units
        all.removeDuplicates();
        all.prepend(QStringLiteral("UTC"));
        return all;
    }();
    return names;
}

}  // namespace corvane

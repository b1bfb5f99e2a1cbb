#pragma once
// The time zone every shown time is converted into: "auto" (the device's local time) or an IANA
// zone name, and the fixed time formats of the screens.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace corvane {

// True for "auto" and for a zone name the time-zone database knows.
bool validZone(const QString& name);
// "auto" or an unknown name selects the device's local time.
void setTimeZone(const QString& name);
QDateTime inZone(const QDateTime& moment);

// "1:07 PM"
QString clockText(const QDateTime& moment);
// "3/5/2024, 1:07 PM"
QString dateTimeText(const QDateTime& moment);
// "2024-03-05 07-08-09", used in file names
QString fileStamp(const QDateTime& moment);
// "UTC+5:30" for the automatic zone, "Asia/Kolkata (UTC+5:30)" for a chosen one.
QString zoneLabel(const QDateTime& moment);
// "UTC" first, then every other zone name except "Etc/..." in code-unit order.
const QStringList& zoneNames();

}  // namespace corvane

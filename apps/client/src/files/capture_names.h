#pragma once
// Names and lines of capture files: screenshots of the remote picture and chat transcripts.
#include <QDateTime>
#include <QRegularExpression>
#include <QString>

namespace corvane::files {

// "Corvane <label> <stamp>.<ext>": png for a screenshot, txt for "chat", webm for "recording";
// the label is cleaned of what a file name cannot hold and cut to 60 units.
QString captureFileName(const QString& kind, const QString& label, const QDateTime& time);
// A name as a transcript's header and lines show it: one line, at most 80 units.
QString transcriptName(const QString& text);
// One line of a chat message as the transcript writes it: control and direction characters
// become U+FFFD, long runs of blanks one blank.
QString transcriptLine(const QString& line);
// Splits a chat message into lines: CR LF, LF, CR, VT, FF, U+0085, U+2028, U+2029.
const QRegularExpression& lineBreaks();

}  // namespace corvane::files

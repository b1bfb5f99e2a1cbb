#pragma once
// Rewrites an offer's video section to list only some of its payload types, as a peer that has
// fewer codecs would have offered it.
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace corvane::rtc::testing {

// sdp with the first video section's payload list replaced by `payloads` (space-separated, in that
// order) and the attributes of the other payload types of that section dropped.
inline QString withVideoPayloads(const QString& sdp, const QString& payloads) {
    const QStringList kept = payloads.split(u' ', Qt::SkipEmptyParts);
    static const QRegularExpression perPayload(QStringLiteral("^a=(rtpmap|fmtp|rtcp-fb):(\\d+) "));
    QStringList out;
    bool inVideo = false;
    bool done = false;
    for (const QString& line : sdp.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QLatin1String("m="))) {
            inVideo = !done && line.startsWith(QLatin1String("m=video "));
            done = done || inVideo;
            if (inVideo) {
                out << line.section(u' ', 0, 2) + u' ' + kept.join(u' ');
                continue;
            }
        }
        const auto match = perPayload.match(line);
        if (inVideo && match.hasMatch() && !kept.contains(match.captured(2))) {
            continue;
        }
        out << line;
    }
    return out.join(QStringLiteral("\r\n"));
}

}  // namespace corvane::rtc::testing

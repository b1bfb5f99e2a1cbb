#include "rtc/sdp_media.h"

#include <QStringList>

namespace corvane::rtc {

namespace {

MediaKind kindOf(const QString& mLine) {
    const QString media = mLine.mid(2).section(u' ', 0, 0);
    if (media == QLatin1String("video")) {
        return MediaKind::Video;
    }
    if (media == QLatin1String("audio")) {
        return MediaKind::Audio;
    }
    if (media == QLatin1String("application")) {
        return MediaKind::Application;
    }
    return MediaKind::Other;
}

}  // namespace

std::vector<MediaSection> mediaSections(const QString& sdp) {
    std::vector<MediaSection> sections;
    for (QString line : sdp.split(u'\n')) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        if (line.startsWith(QLatin1String("m="))) {
            sections.push_back(MediaSection{kindOf(line)});
            continue;
        }
        if (sections.empty() || !line.startsWith(QLatin1String("a="))) {
            continue;
        }
        MediaSection& section = sections.back();
        const QString attribute = line.mid(2);
        if (attribute.startsWith(QLatin1String("mid:"))) {
            section.mid = attribute.mid(4).trimmed();
        } else if (attribute.startsWith(QLatin1String("msid:"))) {
            const QString stream = attribute.mid(5).section(u' ', 0, 0);
            if (!stream.isEmpty()) {
                section.streamId = stream;
            }
        } else if (attribute == QLatin1String("sendonly")) {
            section.direction = MediaDirection::SendOnly;
        } else if (attribute == QLatin1String("recvonly")) {
            section.direction = MediaDirection::RecvOnly;
        } else if (attribute == QLatin1String("inactive")) {
            section.direction = MediaDirection::Inactive;
        } else if (attribute == QLatin1String("sendrecv")) {
            section.direction = MediaDirection::SendRecv;
        }
    }
    return sections;
}

std::optional<int> firstSectionOf(const std::vector<MediaSection>& sections, MediaKind kind) {
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (sections[i].kind == kind) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

std::optional<int> transportCcExtension(const QString& sdp, int section) {
    int index = -1;
    std::optional<int> extension;
    bool feedback = false;
    for (QString line : sdp.split(u'\n')) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        if (line.startsWith(QLatin1String("m="))) {
            ++index;
            continue;
        }
        if (index != section) {
            continue;
        }
        if (line.startsWith(QLatin1String("a=extmap:"))) {
            // a=extmap:<id>[/<direction>] <uri> [<attributes>]
            const QStringList parts = line.mid(9).split(u' ', Qt::SkipEmptyParts);
            bool number = false;
            const int id = parts.value(0).section(u'/', 0, 0).toInt(&number);
            if (number && id >= 1 && id <= 14 && parts.value(1) == QLatin1String(kTransportCcUri)) {
                extension = id;
            }
        } else if (line.startsWith(QLatin1String("a=rtcp-fb:"))) {
            feedback = feedback || line.mid(10).section(u' ', 1).trimmed() == QLatin1String("transport-cc");
        }
    }
    return feedback ? extension : std::nullopt;
}

QString withStream(const QString& sdp, const QString& streamId, const std::vector<SentTrack>& tracks) {
    const std::vector<MediaSection> sections = mediaSections(sdp);
    const auto lineFor = [&](int section) -> std::optional<QString> {
        if (section < 0 || section >= static_cast<int>(sections.size())) {
            return std::nullopt;
        }
        const MediaSection& media = sections[static_cast<std::size_t>(section)];
        const bool sends =
            media.direction == MediaDirection::SendOnly || media.direction == MediaDirection::SendRecv;
        if (!sends || media.streamId) {
            return std::nullopt;
        }
        for (const SentTrack& track : tracks) {
            if (track.section == section) {
                return QStringLiteral("a=msid:%1 %2").arg(streamId, track.trackId);
            }
        }
        return std::nullopt;
    };
    const QString end = sdp.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QStringList lines = sdp.split(end);
    const bool closed = !lines.isEmpty() && lines.last().isEmpty();
    if (closed) {
        lines.removeLast();
    }
    QStringList out;
    int section = -1;
    for (const QString& line : std::as_const(lines)) {
        if (line.startsWith(QLatin1String("m="))) {
            if (const auto msid = lineFor(section)) {
                out << *msid;
            }
            ++section;
        }
        out << line;
    }
    if (const auto msid = lineFor(section)) {
        out << *msid;
    }
    return out.join(end) + (closed ? end : QString());
}

}  // namespace corvane::rtc

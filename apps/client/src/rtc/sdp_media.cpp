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

}  // namespace corvane::rtc

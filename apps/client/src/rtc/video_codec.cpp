#include "rtc/video_codec.h"

#include <QHash>
#include <QStringList>

namespace corvane::rtc {

QString encodingName(VideoCodec codec) {
    switch (codec) {
        case VideoCodec::H264:
            return QStringLiteral("H264");
        case VideoCodec::Vp8:
            return QStringLiteral("VP8");
    }
    return QString();
}

std::optional<VideoCodec> codecNamed(QStringView name) {
    for (VideoCodec codec : {VideoCodec::H264, VideoCodec::Vp8}) {
        if (name.compare(encodingName(codec), Qt::CaseInsensitive) == 0) {
            return codec;
        }
    }
    return std::nullopt;
}

bool takesConstrainedBaseline(QStringView fmtp) {
    QString mode = QStringLiteral("0");
    QString profileLevel = QStringLiteral("420010");
    for (QStringView parameter : fmtp.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype equals = parameter.indexOf(u'=');
        if (equals < 0) {
            continue;
        }
        const QStringView key = parameter.left(equals).trimmed();
        const QString value = parameter.mid(equals + 1).trimmed().toString();
        if (key.compare(QLatin1String("packetization-mode"), Qt::CaseInsensitive) == 0) {
            mode = value;
        } else if (key.compare(QLatin1String("profile-level-id"), Qt::CaseInsensitive) == 0) {
            profileLevel = value;
        }
    }
    bool hex = false;
    const uint id = profileLevel.toUInt(&hex, 16);
    if (mode != QLatin1String("1") || profileLevel.size() != 6 || !hex) {
        return false;
    }
    // profile_idc, then the constraint flags (constraint_set0 is the top bit).
    const uint profile = id >> 16;
    const uint constraints = (id >> 8) & 0xff;
    constexpr uint kSet0 = 0x80;
    constexpr uint kSet1 = 0x40;
    switch (profile) {
        case 0x42:  // Baseline
            return true;
        case 0x4d:  // Main: constrained baseline when constraint_set0 says the stream is also Baseline
            return (constraints & kSet0) != 0;
        case 0x58:  // Extended: constrained baseline with both flags
            return (constraints & (kSet0 | kSet1)) == (kSet0 | kSet1);
        default:
            return false;
    }
}

std::optional<VideoFormat> sendableVideoFormat(const QString& sdp, int section) {
    int index = -1;
    QStringList order;
    QHash<QString, QString> names;       // payload type → encoding name
    QHash<QString, QString> parameters;  // payload type → fmtp
    for (QString line : sdp.split(u'\n')) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        if (line.startsWith(QLatin1String("m="))) {
            ++index;
            if (index == section) {
                // m=<media> <port> <proto> <payload types…>
                order = line.split(u' ', Qt::SkipEmptyParts).mid(3);
            }
            continue;
        }
        if (index != section) {
            continue;
        }
        if (line.startsWith(QLatin1String("a=rtpmap:"))) {
            // a=rtpmap:<pt> <name>/<clock rate>[/<channels>]
            const QString rest = line.mid(9);
            names.insert(rest.section(u' ', 0, 0), rest.section(u' ', 1).section(u'/', 0, 0).trimmed());
        } else if (line.startsWith(QLatin1String("a=fmtp:"))) {
            const QString rest = line.mid(7);
            parameters.insert(rest.section(u' ', 0, 0), rest.section(u' ', 1).trimmed());
        }
    }
    for (const QString& payload : std::as_const(order)) {
        bool number = false;
        const int type = payload.toInt(&number);
        const auto codec = codecNamed(names.value(payload));
        if (!number || type < 0 || type > 127 || !codec) {
            continue;
        }
        if (*codec == VideoCodec::H264 && !takesConstrainedBaseline(parameters.value(payload))) {
            continue;
        }
        return VideoFormat{*codec, type};
    }
    return std::nullopt;
}

namespace {

// The lines of sdp, without their line ends, and the line end it uses.
QStringList linesOf(const QString& sdp, QString& end) {
    end = sdp.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    return sdp.split(end);
}

QString profileLevelIn(const QString& fmtp) {
    for (const QString& parameter : fmtp.split(u';', Qt::SkipEmptyParts)) {
        if (parameter.section(u'=', 0, 0)
                .trimmed()
                .compare(QLatin1String("profile-level-id"), Qt::CaseInsensitive) == 0) {
            return parameter.section(u'=', 1).trimmed();
        }
    }
    return QString();
}

// Per section: payload type → its H.264 profile-level-id, for the H.264 formats of sdp that name one.
std::vector<QHash<QString, QString>> h264Profiles(const QStringList& lines) {
    std::vector<QHash<QString, QString>> sections;
    std::vector<QHash<QString, QString>> names;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("m="))) {
            sections.emplace_back();
            names.emplace_back();
        } else if (!sections.empty() && line.startsWith(QLatin1String("a=rtpmap:"))) {
            const QString rest = line.mid(9);
            names.back().insert(rest.section(u' ', 0, 0),
                                rest.section(u' ', 1).section(u'/', 0, 0).trimmed());
        } else if (!sections.empty() && line.startsWith(QLatin1String("a=fmtp:"))) {
            const QString rest = line.mid(7);
            const QString payload = rest.section(u' ', 0, 0);
            const QString profile = profileLevelIn(rest.section(u' ', 1));
            if (!profile.isEmpty()) {
                sections.back().insert(payload, profile);
            }
        }
    }
    for (std::size_t i = 0; i < sections.size(); ++i) {
        sections[i].removeIf(
            [&](const auto& entry) { return codecNamed(names[i].value(entry.key())) != VideoCodec::H264; });
    }
    return sections;
}

}  // namespace

QString withOfferedH264Profiles(const QString& answer, const QString& offer) {
    QString end;
    const std::vector<QHash<QString, QString>> offered = h264Profiles(linesOf(offer, end));
    QStringList lines = linesOf(answer, end);
    const std::vector<QHash<QString, QString>> answered = h264Profiles(lines);
    int section = -1;
    QHash<QString, QString> names;
    for (QString& line : lines) {
        if (line.startsWith(QLatin1String("m="))) {
            ++section;
            names.clear();
        } else if (line.startsWith(QLatin1String("a=rtpmap:"))) {
            const QString rest = line.mid(9);
            names.insert(rest.section(u' ', 0, 0), rest.section(u' ', 1).section(u'/', 0, 0).trimmed());
        } else if (line.startsWith(QLatin1String("a=fmtp:")) && section >= 0 &&
                   section < static_cast<int>(offered.size())) {
            const QString payload = line.mid(7).section(u' ', 0, 0);
            const QString profile = offered[static_cast<std::size_t>(section)].value(payload);
            if (codecNamed(names.value(payload)) == VideoCodec::H264 && !profile.isEmpty() &&
                !answered[static_cast<std::size_t>(section)].contains(payload)) {
                line += QStringLiteral(";profile-level-id=") + profile;
            }
        }
    }
    return lines.join(end);
}

}  // namespace corvane::rtc

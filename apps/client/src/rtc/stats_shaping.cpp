#include "rtc/stats_shaping.h"

#include <gst/gst.h>
#include <gst/webrtc/webrtc.h>

#include <algorithm>
#include <map>
#include <string>

#include "rtc/certificate_fingerprint.h"
#include "rtc/link_congestion.h"

namespace corvane::rtc {

namespace {

using Json = nlohmann::ordered_json;

const char* typeName(GstWebRTCStatsType type) {
    switch (type) {
        case GST_WEBRTC_STATS_CODEC:
            return "codec";
        case GST_WEBRTC_STATS_INBOUND_RTP:
            return "inbound-rtp";
        case GST_WEBRTC_STATS_OUTBOUND_RTP:
            return "outbound-rtp";
        case GST_WEBRTC_STATS_REMOTE_INBOUND_RTP:
            return "remote-inbound-rtp";
        case GST_WEBRTC_STATS_REMOTE_OUTBOUND_RTP:
            return "remote-outbound-rtp";
        case GST_WEBRTC_STATS_CSRC:
            return "csrc";
        case GST_WEBRTC_STATS_PEER_CONNECTION:
            return "peer-connection";
        case GST_WEBRTC_STATS_DATA_CHANNEL:
            return "data-channel";
        case GST_WEBRTC_STATS_STREAM:
            return "stream";
        case GST_WEBRTC_STATS_TRANSPORT:
            return "transport";
        case GST_WEBRTC_STATS_CANDIDATE_PAIR:
            return "candidate-pair";
        case GST_WEBRTC_STATS_LOCAL_CANDIDATE:
            return "local-candidate";
        case GST_WEBRTC_STATS_REMOTE_CANDIDATE:
            return "remote-candidate";
        case GST_WEBRTC_STATS_CERTIFICATE:
            return "certificate";
    }
    return "unknown";
}

Json structureToJson(const GstStructure* structure);

Json valueToJson(const GValue* value) {
    const GType type = G_VALUE_TYPE(value);
    if (type == GST_TYPE_WEBRTC_STATS_TYPE) {
        return typeName(static_cast<GstWebRTCStatsType>(g_value_get_enum(value)));
    }
    switch (G_TYPE_FUNDAMENTAL(type)) {
        case G_TYPE_BOOLEAN:
            return static_cast<bool>(g_value_get_boolean(value));
        case G_TYPE_INT:
            return g_value_get_int(value);
        case G_TYPE_UINT:
            return g_value_get_uint(value);
        case G_TYPE_INT64:
            return g_value_get_int64(value);
        case G_TYPE_UINT64:
            return g_value_get_uint64(value);
        case G_TYPE_DOUBLE:
            return g_value_get_double(value);
        case G_TYPE_FLOAT:
            return g_value_get_float(value);
        case G_TYPE_STRING: {
            const char* text = g_value_get_string(value);
            return text != nullptr ? Json(text) : Json();
        }
        case G_TYPE_ENUM: {
            GEnumClass* enums = static_cast<GEnumClass*>(g_type_class_ref(type));
            const GEnumValue* found = g_enum_get_value(enums, g_value_get_enum(value));
            Json nick = found != nullptr ? Json(found->value_nick) : Json(g_value_get_enum(value));
            g_type_class_unref(enums);
            return nick;
        }
        default:
            break;
    }
    if (type == GST_TYPE_STRUCTURE) {
        return structureToJson(gst_value_get_structure(value));
    }
    return Json();
}

Json structureToJson(const GstStructure* structure) {
    Json object = Json::object();
    if (structure == nullptr) {
        return object;
    }
    const int count = gst_structure_n_fields(structure);
    for (int i = 0; i < count; ++i) {
        const char* name = gst_structure_nth_field_name(structure, i);
        Json value = valueToJson(gst_structure_get_value(structure, name));
        if (!value.is_null()) {
            object[camelCase(QString::fromLatin1(name)).toStdString()] = std::move(value);
        }
    }
    return object;
}

std::string text(const Json& report, const char* key) {
    const auto found = report.find(key);
    return found != report.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The pair names which candidate is whose; webrtcbin's own labels are the other way round. libnice
// writes "none" as the relay protocol of a candidate it cannot tell it for: that is no protocol.
void relabelCandidates(StatsReports& reports) {
    std::map<std::string, const char*> types;
    for (const Json& report : reports) {
        if (text(report, "type") == "candidate-pair") {
            types[text(report, "localCandidateId")] = "local-candidate";
            types[text(report, "remoteCandidateId")] = "remote-candidate";
        }
    }
    for (Json& report : reports) {
        if (const auto found = types.find(text(report, "id")); found != types.end()) {
            report["type"] = found->second;
        }
        if (text(report, "relayProtocol") == "none") {
            report.erase("relayProtocol");
        }
    }
}

const char* kindName(MediaKind kind) {
    return kind == MediaKind::Audio ? "audio" : "video";
}

bool isRtpReport(const std::string& type) {
    return type == "inbound-rtp" || type == "outbound-rtp" || type == "remote-inbound-rtp" ||
           type == "remote-outbound-rtp";
}

}  // namespace

QString camelCase(const QString& dashName) {
    QString result;
    result.reserve(dashName.size());
    bool upper = false;
    for (const QChar c : dashName) {
        if (c == u'-' || c == u'_') {
            upper = !result.isEmpty();
            continue;
        }
        result += upper ? c.toUpper() : c;
        upper = false;
    }
    return result;
}

StatsReports shapeStats(const GstStructure* stats) {
    StatsReports reports;
    if (stats == nullptr) {
        return reports;
    }
    const int count = gst_structure_n_fields(stats);
    for (int i = 0; i < count; ++i) {
        const GValue* value = gst_structure_get_value(stats, gst_structure_nth_field_name(stats, i));
        if (G_VALUE_TYPE(value) != GST_TYPE_STRUCTURE) {
            continue;
        }
        Json report = structureToJson(gst_value_get_structure(value));
        if (report.contains("id") && report.contains("type")) {
            reports.push_back(std::move(report));
        }
    }
    relabelCandidates(reports);
    return reports;
}

void addCertificateStats(StatsReports& reports, const QByteArray& localPem, const QByteArray& remotePem) {
    const double timestamp = static_cast<double>(g_get_real_time()) / 1000.0;
    auto add = [&](const QByteArray& pem, const char* id, const char* link) {
        const auto fingerprint = certificateFingerprint(pem);
        if (!fingerprint) {
            return;
        }
        const QByteArray body = QByteArray(pem)
                                    .replace("-----BEGIN CERTIFICATE-----", "")
                                    .replace("-----END CERTIFICATE-----", "");
        reports.push_back(Json{{"id", id},
                               {"type", "certificate"},
                               {"timestamp", timestamp},
                               {"fingerprint", fingerprint->section(u' ', 1).toStdString()},
                               {"fingerprintAlgorithm", "sha-256"},
                               {"base64Certificate", body.simplified().replace(" ", "").toStdString()}});
        for (Json& report : reports) {
            if (text(report, "type") == "transport") {
                report[link] = id;
            }
        }
    };
    // webrtcbin reports no transport on a side that sends no media (the controller): the DTLS
    // transport its certificates belong to is reported here then.
    const bool hasTransport = std::any_of(reports.begin(), reports.end(), [](const Json& report) {
        return text(report, "type") == "transport";
    });
    if (!hasTransport && !localPem.isEmpty() && !remotePem.isEmpty()) {
        reports.push_back(Json{{"id", "transport-dtls"}, {"type", "transport"}, {"timestamp", timestamp}});
    }
    add(localPem, "certificate-local", "localCertificateId");
    add(remotePem, "certificate-remote", "remoteCertificateId");
}

void addSelectedPair(StatsReports& reports, const SelectedPair& pair) {
    for (const Json& report : reports) {
        if (text(report, "type") == "transport" && report.contains("selectedCandidatePairId")) {
            return;
        }
    }
    const double timestamp = static_cast<double>(g_get_real_time()) / 1000.0;
    auto candidate = [&](const CandidateInfo& info, const char* id, const char* type) {
        Json report{{"id", id},
                    {"type", type},
                    {"timestamp", timestamp},
                    {"address", info.address.toStdString()},
                    {"port", info.port},
                    {"candidateType", info.type.toStdString()},
                    {"protocol", info.protocol.toStdString()},
                    {"priority", info.priority}};
        if (!info.relayProtocol.isEmpty()) {
            report["relayProtocol"] = info.relayProtocol.toStdString();
        }
        reports.push_back(std::move(report));
    };
    candidate(pair.local, "ice-selected-local", "local-candidate");
    candidate(pair.remote, "ice-selected-remote", "remote-candidate");
    reports.push_back(Json{{"id", "ice-selected-pair"},
                           {"type", "candidate-pair"},
                           {"timestamp", timestamp},
                           {"localCandidateId", "ice-selected-local"},
                           {"remoteCandidateId", "ice-selected-remote"},
                           {"nominated", true},
                           {"state", "succeeded"}});
}

void addStreamFigures(StatsReports& reports, const std::vector<StreamFigures>& streams) {
    StatsReports sources;
    for (const StreamFigures& stream : streams) {
        const char* own = stream.outbound ? "outbound-rtp" : "inbound-rtp";
        for (Json& report : reports) {
            const std::string type = text(report, "type");
            if (!isRtpReport(type) || report.value("ssrc", Json()) != Json(stream.ssrc)) {
                continue;
            }
            report["kind"] = kindName(stream.kind);
            if (type != own) {
                continue;
            }
            if (stream.framesPerSecond) {
                report["framesPerSecond"] = *stream.framesPerSecond;
            }
            if (stream.frameWidth && stream.frameHeight) {
                report["frameWidth"] = *stream.frameWidth;
                report["frameHeight"] = *stream.frameHeight;
            }
            if (stream.frames) {
                report[stream.outbound ? "framesEncoded" : "framesDecoded"] = *stream.frames;
            }
            if (stream.outbound && stream.keyFrames) {
                report["keyFramesEncoded"] = *stream.keyFrames;
            }
            if (stream.framesDropped) {
                report["framesDropped"] = *stream.framesDropped;
            }
            if (stream.freezeCount) {
                report["freezeCount"] = *stream.freezeCount;
            }
            if (stream.outbound && stream.qualityLimitationReason) {
                report["qualityLimitationReason"] = *stream.qualityLimitationReason;
            }
            if (stream.outbound && stream.trackIdentifier) {
                const std::string sourceId = "media-source-" + std::to_string(stream.ssrc);
                report["mediaSourceId"] = sourceId;
                Json source{{"id", sourceId},
                            {"type", "media-source"},
                            {"timestamp", report.value("timestamp", Json(0.0))},
                            {"kind", kindName(stream.kind)},
                            {"trackIdentifier", stream.trackIdentifier->toStdString()}};
                if (stream.sourceFramesPerSecond) {
                    source["framesPerSecond"] = *stream.sourceFramesPerSecond;
                }
                if (stream.sourceFrames) {
                    source["frames"] = *stream.sourceFrames;
                }
                sources.push_back(std::move(source));
            }
        }
    }
    for (Json& source : sources) {
        reports.push_back(std::move(source));
    }
}

void addLinkCongestion(StatsReports& reports) {
    std::optional<double> available;
    for (const Json& report : reports) {
        const auto figures = report.find("gstTwccStats");
        if (text(report, "type") != "candidate-pair" || figures == report.end()) {
            continue;
        }
        if (const auto window = twccWindow(*figures)) {
            available = congestedBitrate(*window);
        }
    }
    if (!available) {
        return;
    }
    for (Json& report : reports) {
        const std::string type = text(report, "type");
        if (type == "candidate-pair") {
            report["availableOutgoingBitrate"] = *available;
        } else if (type == "outbound-rtp" && text(report, "kind") == "video" &&
                   text(report, "qualityLimitationReason") != "cpu") {
            report["qualityLimitationReason"] = "bandwidth";
        }
    }
}

}  // namespace corvane::rtc

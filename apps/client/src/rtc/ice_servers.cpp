#include "rtc/ice_servers.h"

#include <QRegularExpression>
#include <QUrl>

#include "core/errors.h"

namespace corvane::rtc {

namespace {

using Json = nlohmann::ordered_json;

QStringList urlsOf(const Json& entry) {
    QStringList urls;
    if (!entry.is_object() || !entry.contains("urls")) {
        return urls;
    }
    const Json& value = entry["urls"];
    if (value.is_string()) {
        urls << QString::fromStdString(value.get<std::string>());
    } else if (value.is_array()) {
        for (const Json& url : value) {
            if (url.is_string()) {
                urls << QString::fromStdString(url.get<std::string>());
            }
        }
    }
    return urls;
}

std::optional<QString> textMember(const Json& entry, const char* key) {
    if (!entry.contains(key) || !entry[key].is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(entry[key].get<std::string>());
}

struct ServerUrl {
    QString scheme;  // stun, stuns, turn or turns, lower case
    QString hostPort;
    QString query;  // with its "?", or empty
};

// "scheme:host[:port][?query]" as RFC 7064/7065 write them; a missing port gets the default.
std::optional<ServerUrl> parseUrl(const QString& url) {
    static const QRegularExpression pattern(
        QStringLiteral("^(stuns?|turns?):(\\[[0-9a-fA-F:.]+\\]|[^:?/@\\[\\]\\s]+)(?::(\\d{1,5}))?(\\?.*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(url.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QString scheme = match.captured(1).toLower();
    QString port = match.captured(3);
    if (port.isEmpty()) {
        port = scheme.endsWith(u's') ? QStringLiteral("5349") : QStringLiteral("3478");
    }
    return ServerUrl{scheme, match.captured(2) + u':' + port, match.captured(4)};
}

QString percentEncoded(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

}  // namespace

bool hasTurnServer(const Json& iceServers) {
    static const QRegularExpression turn(QStringLiteral("^turns?:"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (!iceServers.is_array()) {
        return false;
    }
    for (const Json& entry : iceServers) {
        for (const QString& url : urlsOf(entry)) {
            if (turn.match(url).hasMatch()) {
                return true;
            }
        }
    }
    return false;
}

PeerConfiguration peerConfiguration(const Json& iceServers, bool relayOnly) {
    if (!iceServers.is_null() && !iceServers.is_array()) {
        throw FormatError(QStringLiteral("The service sent an ICE server list that is not a list."));
    }
    const Json list = iceServers.is_null() ? Json::array() : iceServers;
    if (relayOnly && !hasTurnServer(list)) {
        throw StateError(
            QStringLiteral("Relay-only is selected on this device, but this service offers no TURN relay."));
    }
    return PeerConfiguration{list, relayOnly};
}

WebrtcIceUris webrtcIceUris(const Json& iceServers) {
    WebrtcIceUris uris;
    if (!iceServers.is_array()) {
        return uris;
    }
    for (const Json& entry : iceServers) {
        const auto username = textMember(entry, "username");
        const auto credential = textMember(entry, "credential");
        for (const QString& text : urlsOf(entry)) {
            const auto url = parseUrl(text);
            if (!url) {
                continue;
            }
            if (url->scheme.startsWith(QLatin1String("stun"))) {
                if (!uris.stun && url->scheme == QLatin1String("stun")) {
                    uris.stun = QStringLiteral("stun://") + url->hostPort;
                }
            } else if (username && credential) {
                uris.turn << url->scheme + QStringLiteral("://") + percentEncoded(*username) + u':' +
                                 percentEncoded(*credential) + u'@' + url->hostPort + url->query;
            }
        }
    }
    return uris;
}

}  // namespace corvane::rtc

#include "presence/api_answer.h"

#include <QStringDecoder>

#include "corvane/json/strict.h"

namespace corvane {

namespace {

using Json = nlohmann::ordered_json;

QString decodeText(const RestResponse& response) {
    const QByteArray type = response.contentType.toLower();
    QByteArray charset;
    const int at = type.indexOf("charset=");
    if (at >= 0) {
        charset = type.mid(at + 8).split(';').first().trimmed();
        charset.replace('"', "");
    }
    if (charset.isEmpty()) {
        charset = type.startsWith("application/json") ? QByteArrayLiteral("utf-8")
                                                      : QByteArrayLiteral("iso-8859-1");
    }
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid()) {
        decoder = QStringDecoder(QStringDecoder::Utf8);
    }
    return decoder.decode(response.body);
}

}  // namespace

std::optional<int> retryAfterSeconds(const QByteArray& header) {
    bool ok = false;
    const int seconds = header.trimmed().toInt(&ok);
    return ok && seconds >= 0 ? std::optional<int>(seconds) : std::nullopt;
}

QString serviceText(const ApiError& error, const QString& fallback) {
    const QString text = error.message.trimmed();
    return text.isEmpty() || text.startsWith(QLatin1String("Request failed")) ? fallback : text;
}

Json decodeAnswer(const RestResponse& response) {
    const QString text = decodeText(response);
    std::optional<Json> decoded;
    if (text.isEmpty()) {
        decoded = Json::object();
    } else {
        const QByteArray utf8 = text.toUtf8();
        decoded = json::parse(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), SIZE_MAX);
    }
    if (response.status < 400) {
        if (!decoded) {
            throw ApiError(response.status, std::nullopt,
                           QStringLiteral("The service returned an unreadable response"));
        }
        return *decoded;
    }
    std::optional<QString> code;
    std::optional<QString> cause;
    QString message = QStringLiteral("Request failed (%1)").arg(response.status);
    if (decoded) {
        if (const Json* error = json::object(*decoded, "error")) {
            if (auto c = json::text(*error, "code", SIZE_MAX)) {
                code = QString::fromStdString(*c);
            }
            if (const Json* m = json::member(*error, "message"); m != nullptr && !m->is_null()) {
                message = QString::fromStdString(m->is_string() ? m->get<std::string>() : m->dump());
            }
            if (auto c = json::text(*error, "cause", SIZE_MAX)) {
                cause = QString::fromStdString(*c);
            }
        }
    }
    throw ApiError(response.status, code, message, decoded, retryAfterSeconds(response.retryAfter), cause);
}

}  // namespace corvane

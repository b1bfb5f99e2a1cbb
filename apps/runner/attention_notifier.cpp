#include "attention_notifier.h"

#include <QVariantMap>

namespace corvane::runner {

namespace {

std::optional<QString> mapString(const QVariantMap& map, const QString& key) {
    const QVariant value = map.value(key);
    if (value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return value.toString();
}

}  // namespace

AttentionNotifier::AttentionNotifier(MethodChannel& channel, WindowPort& window, NoticeService& notices)
    : channel_(channel), window_(window), notices_(notices) {
    channel_.setRunnerHandler([this](const QString& method, const QVariant& arguments) {
        return handleAttentionCall(method, arguments);
    });
    notices_.clicked = [this](unsigned notice) { clicked(notice); };
}

AttentionNotifier::~AttentionNotifier() {
    channel_.setRunnerHandler({});
    notices_.clicked = nullptr;
    removeNotice();
}

ChannelReply AttentionNotifier::handleAttentionCall(const QString& method, const QVariant& arguments) {
    const QVariantMap map = arguments.toMap();
    const bool isMap = arguments.typeId() == QMetaType::QVariantMap;
    if (method == QLatin1String("notify")) {
        const std::optional<QString> id = isMap ? mapString(map, QStringLiteral("id")) : std::nullopt;
        const std::optional<QString> title = isMap ? mapString(map, QStringLiteral("title")) : std::nullopt;
        if (!id || !title) {
            return ChannelReply::success(false);
        }
        const QString body = mapString(map, QStringLiteral("body")).value_or(QString());
        // A new notice takes the place of the one shown: there is never more than one.
        const std::optional<unsigned> shown = notices_.show(*title, body, notice_);
        if (!shown) {
            return ChannelReply::success(false);
        }
        notice_ = *shown;
        currentId_ = *id;
        return ChannelReply::success(true);
    }
    if (method == QLatin1String("withdraw")) {
        const std::optional<QString> id = isMap ? mapString(map, QStringLiteral("id")) : std::nullopt;
        if (id && notice_ != 0 && *id == currentId_) {
            removeNotice();
        }
        return ChannelReply::success();
    }
    if (method == QLatin1String("attention")) {
        window_.setUrgent(arguments.typeId() == QMetaType::Bool && arguments.toBool());
        return ChannelReply::success();
    }
    if (method == QLatin1String("present")) {
        presentOrAskForAttention(window_);
        return ChannelReply::success();
    }
    return ChannelReply::notImplemented();
}

void AttentionNotifier::removeNotice() {
    if (notice_ != 0) {
        notices_.close(notice_);
    }
    notice_ = 0;
    currentId_.clear();
}

void AttentionNotifier::clicked(unsigned notice) {
    if (notice == 0 || notice != notice_) {
        return;
    }
    const QString id = currentId_;
    presentOrAskForAttention(window_);
    if (!id.isEmpty()) {
        channel_.callApp(QStringLiteral("activated"), QVariantMap{{QStringLiteral("id"), id}});
    }
}

}  // namespace corvane::runner

#include "desktop/desk_attention.h"

#include <QDesktopServices>
#include <QUrl>

namespace corvane {

DeskAttention::DeskAttention(MethodChannel* channel) : channel_(channel) {}

DeskAttention::~DeskAttention() {
    stop();
}

void DeskAttention::start() {
    if (started_) {
        return;
    }
    started_ = true;
    if (channel_ != nullptr) {
        channel_->setAppHandler(
            [this](const QString& method, const QVariant& arguments) { return handle(method, arguments); });
    }
    readFocus();
}

void DeskAttention::stop() {
    if (!started_) {
        return;
    }
    started_ = false;
    if (channel_ != nullptr) {
        channel_->setAppHandler({});
    }
}

bool DeskAttention::notify(const AttentionNote& note) {
    if (channel_ == nullptr) {
        return false;
    }
    const ChannelReply reply = channel_->callRunner(QStringLiteral("notify"), note.toMap());
    if (!reply.ok() || reply.value.typeId() != QMetaType::Bool || !reply.value.toBool()) {
        return false;
    }
    shown_.insert(note.id);
    return true;
}

void DeskAttention::withdraw(const QString& id) {
    if (!shown_.remove(id) || channel_ == nullptr) {
        return;
    }
    channel_->callRunner(QStringLiteral("withdraw"), QVariantMap{{QStringLiteral("id"), id}});
}

void DeskAttention::attention(bool on) {
    if (channel_ != nullptr) {
        channel_->callRunner(QStringLiteral("attention"), on);
    }
}

void DeskAttention::present() {
    if (channel_ != nullptr) {
        channel_->callRunner(QStringLiteral("present"));
    }
}

bool DeskAttention::openFolder(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void DeskAttention::readFocus() {
    if (channel_ == nullptr) {
        return;
    }
    const ChannelReply reply = channel_->callRunner(QStringLiteral("focused"));
    if (reply.ok() && reply.value.typeId() == QMetaType::Bool && !focused_) {
        focused_ = reply.value.toBool();
    }
}

ChannelReply DeskAttention::handle(const QString& method, const QVariant& arguments) {
    if (method == QLatin1String("focus")) {
        if (arguments.typeId() == QMetaType::Bool) {
            focused_ = arguments.toBool();
            if (onFocus) {
                onFocus(*focused_);
            }
        }
        return ChannelReply::success();
    }
    if (method == QLatin1String("activated")) {
        const QVariant id = arguments.typeId() == QMetaType::QVariantMap
                                ? arguments.toMap().value(QStringLiteral("id"))
                                : arguments;
        if (id.typeId() == QMetaType::QString && !id.toString().isEmpty()) {
            shown_.remove(id.toString());
            if (onActivated) {
                onActivated(id.toString());
            }
        }
        return ChannelReply::success();
    }
    return ChannelReply::notImplemented();
}

}  // namespace corvane

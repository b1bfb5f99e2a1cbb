#pragma once
// The method channels between the application and corvane_client, both in one process: the runner
// owns them and hands them to the application at start. Each side sets the handler for the calls
// of the other; a call that finds no handler, or a method its handler does not know, is answered
// "not implemented". Calls run on the event loop's thread and reply at once.
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>

namespace corvane {

struct ChannelReply {
    enum class Kind { success, error, notImplemented };
    Kind kind = Kind::notImplemented;
    QVariant value;   // success only
    QString code;     // error only
    QString message;  // error only

    static ChannelReply success(QVariant value = {}) { return {Kind::success, std::move(value), {}, {}}; }
    static ChannelReply error(QString code, QString message) {
        return {Kind::error, {}, std::move(code), std::move(message)};
    }
    static ChannelReply notImplemented() { return {}; }
    bool ok() const { return kind == Kind::success; }
};

using ChannelHandler = std::function<ChannelReply(const QString& method, const QVariant& arguments)>;

class MethodChannel {
public:
    explicit MethodChannel(QString name) : name_(std::move(name)) {}
    const QString& name() const { return name_; }

    // An empty handler removes the side's handler.
    void setRunnerHandler(ChannelHandler handler) { runner_ = std::move(handler); }
    void setAppHandler(ChannelHandler handler) { app_ = std::move(handler); }

    // The application calls the runner.
    ChannelReply callRunner(const QString& method, const QVariant& arguments = {}) const {
        return runner_ ? runner_(method, arguments) : ChannelReply::notImplemented();
    }
    // The runner calls the application.
    ChannelReply callApp(const QString& method, const QVariant& arguments = {}) const {
        return app_ ? app_(method, arguments) : ChannelReply::notImplemented();
    }

private:
    QString name_;
    ChannelHandler runner_;
    ChannelHandler app_;
};

struct RunnerChannels {
    MethodChannel window{QStringLiteral("com.corvane/window")};
    MethodChannel tray{QStringLiteral("com.corvane/tray")};
    MethodChannel attention{QStringLiteral("com.corvane/attention")};
};

}  // namespace corvane

#include "input/native_input.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "core/errors.h"
#include "input/helper_process.h"
#include "platform/process_waits.h"

namespace corvane {
namespace {

const QString kUnavailablePrefix = QStringLiteral("Keyboard and mouse control is unavailable: ");
const QString kCouldNotStart = QStringLiteral("the input helper could not be started");
const QString kUnavailable = kUnavailablePrefix + kCouldNotStart;
const QString kStartTimedOut = QStringLiteral("the input helper did not answer within %1 s of its start")
                                   .arg(NativeInput::kStartTimeout.count() / 1000);

// A value as text: a string as it is, anything else as its JSON.
QString textForm(const json::Json& value) {
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    return QString::fromStdString(value.dump(-1, ' ', false, json::Json::error_handler_t::replace));
}

HelperError refusal(const json::Json& reply) {
    const json::Json* error = json::member(reply, "error");
    if (error == nullptr || !error->is_object()) {
        return HelperError(QStringLiteral("HELPER_ERROR"),
                           QStringLiteral("The input helper refused the request"));
    }
    const json::Json* code = json::member(*error, "code");
    const json::Json* message = json::member(*error, "message");
    return HelperError(code == nullptr || code->is_null() ? QStringLiteral("HELPER_ERROR") : textForm(*code),
                       message == nullptr || message->is_null()
                           ? QStringLiteral("The input helper refused the request")
                           : textForm(*message));
}

}  // namespace

NativeInput::NativeInput(QObject* parent) : QObject(parent), pid_(QCoreApplication::applicationPid()) {}

NativeInput::~NativeInput() {
    if (helper_) {
        helper_->detached = true;
    }
    // Dropping the last reference stops a helper that still runs.
}

QString NativeInput::executable() {
    if (qEnvironmentVariableIsSet("CORVANE_INPUT_HELPER")) {
        return qEnvironmentVariable("CORVANE_INPUT_HELPER");
    }
    return QCoreApplication::applicationDirPath() + QStringLiteral("/corvane-input");
}

QCoro::Task<> NativeInput::start(std::uint64_t probe) {
    const QString program = executable();
    // QProcess reports a missing program only through its error signal, which the start below
    // does not wait for: without this check the start-up would hang for the whole time limit.
    if (!QFileInfo(program).isExecutable()) {
        throw std::runtime_error(
            QStringLiteral("%1 is missing or not executable").arg(program).toStdString());
    }
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(
        {QStringLiteral("--stdio"), QStringLiteral("--protect-pid"), QString::number(pid_)});
    process->setStandardErrorFile(QProcess::nullDevice());
    auto helper = std::make_shared<HelperProcess>(process);
    const std::weak_ptr<HelperProcess> weak = helper;
    connect(process, &QProcess::readyReadStandardOutput, this, [this, weak] {
        if (const auto alive = weak.lock()) {
            readReplies(alive);
        }
    });
    connect(process, &QProcess::finished, this, [this, weak] {
        if (const auto alive = weak.lock()) {
            readReplies(alive);
            outputEnded(alive);
        }
    });
    process->start(QIODevice::ReadWrite);
    if (!co_await platform::processStarted(process, kStartTimeout)) {
        throw std::runtime_error(process->errorString().toStdString());
    }
    if (probe != probes_) {
        // A later probe began meanwhile: this process is nobody's helper.
        HelperProcess::stop(helper);
        throw std::runtime_error("the probe was called off");
    }
    helper_ = std::move(helper);
}

QCoro::Task<> NativeInput::probe() {
    if (helper_) {
        const StopAction stopOld = detach();
        co_await stopOld();
    }
    const std::uint64_t probe = ++probes_;
    starting_ = true;
    calledOff_ = false;
    std::shared_ptr<HelperProcess> helper;
    QString failure;
    QString reason = kUnavailable;
    QString fragment = kCouldNotStart;
    bool timedOut = false;
    try {
        co_await start(probe);
        helper = helper_;
        const json::Json capabilities =
            co_await call(QStringLiteral("capabilities"), json::Json::object(), kStartTimeout);
        readCapabilities(capabilities);
        if (guard_ == QLatin1String("app")) {
            co_await sendHostWindow();
        }
        const json::Json* displays = json::member(capabilities, "displays");
        if (displays != nullptr && !displays->is_null() && !displays->is_array()) {
            throw std::runtime_error("the helper's displays are not a list");
        }
        json::Json kept = json::Json::array();
        for (const auto& display :
             displays != nullptr && displays->is_array() ? *displays : json::Json::array()) {
            if (display.is_object()) {
                kept.push_back(display);
            }
        }
        displays_ = std::move(kept);
        const json::Json* reason = json::member(capabilities, "reason");
        if (reason != nullptr && !reason->is_null()) {
            reason_ = textForm(*reason);
        } else {
            reason_ = available_ ? QStringLiteral("Native input available")
                                 : QStringLiteral("Native input unavailable");
        }
    } catch (const HelperError& e) {
        failure = e.message;
        if (e.code == QLatin1String("HELPER_TIMEOUT")) {
            timedOut = true;
            failure = kStartTimedOut;
            fragment = kStartTimedOut;
            reason = kUnavailablePrefix + kStartTimedOut;
        }
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (probe != probes_ || (helper && helper->detached)) {
        // A later probe replaced this one's helper, or its helper was stopped before it answered:
        // what this probe saw says nothing, and what runs now is not its to stop.
        if (probe == probes_) {
            starting_ = false;
            calledOff_ = true;
            emit startEnded();
        }
        co_return;
    }
    starting_ = false;
    startTimedOut_ = timedOut;
    if (failure.isNull()) {
        failure_ = available_ ? QString() : reason_;
        emit startEnded();
        co_return;
    }
    std::fprintf(stderr, "Corvane input helper unavailable: %s\n", failure.toLocal8Bit().constData());
    reason_ = reason;
    failure_ = fragment;
    available_ = false;
    co_await close();
    emit startEnded();
}

void NativeInput::readCapabilities(const json::Json& capabilities) {
    available_ = capabilities.value("supported", json::Json()) == true;
    portalConsent_ = capabilities.value("consent", json::Json()) == "portal";
    consented_ = capabilities.value("consented", json::Json()) == true;
    letGo_ = capabilities.value("letGo", json::Json()) == true;
    const json::Json* guard = json::member(capabilities, "guard");
    guard_ = guard == nullptr || guard->is_null() ? QStringLiteral("none") : textForm(*guard);
}

QCoro::Task<json::Json> NativeInput::call(QString type, json::Json fields,
                                          std::chrono::milliseconds timeout) {
    const std::shared_ptr<HelperProcess> helper = helper_;
    if (!helper) {
        throw HelperError(QStringLiteral("HELPER_CLOSED"),
                          QStringLiteral("Keyboard and mouse control is not running"));
    }
    const QString id = QString::number(++lastRequestId_);
    const auto reply = std::make_shared<PendingReply>();
    helper->pending[id] = reply;

    json::Json request = json::Json::object();
    request["requestId"] = id.toStdString();
    request["type"] = type.toStdString();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        request[it.key()] = it.value();
    }
    helper->write(
        QByteArray::fromStdString(request.dump(-1, ' ', false, json::Json::error_handler_t::replace)) + '\n');

    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, this, [this, helper, reply] {
        // The reply may have come in time and wait unread, while a partner's flood of messages
        // kept the event loop busy: what the helper wrote is read before it counts as silent.
        helper->process().waitForReadyRead(0);
        readReplies(helper);
        if (!reply->settled()) {
            reply->fail(std::make_exception_ptr(HelperError(
                QStringLiteral("HELPER_TIMEOUT"), QStringLiteral("The input helper stopped responding"))));
        }
    });
    const bool warmingUp =
        !helper->inputAnswered && (type == QLatin1String("grant") || type == QLatin1String("input"));
    deadline.start(warmingUp ? std::max(timeout, kStartTimeout) : timeout);

    std::exception_ptr failure;
    json::Json result;
    try {
        result = co_await reply->answer();
    } catch (...) {
        failure = std::current_exception();
    }
    // A reply that comes after the time-out finds no entry and changes nothing.
    if (const auto entry = helper->pending.find(id);
        entry != helper->pending.end() && entry->second == reply) {
        helper->pending.erase(entry);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (type == QLatin1String("input")) {
        helper->inputAnswered = true;
    }
    co_return result;
}

void NativeInput::readReplies(const std::shared_ptr<HelperProcess>& helper) {
    std::vector<QByteArray> lines;
    bool fine = helper->lines.feed(helper->process().readAllStandardOutput(), lines);
    if (fine && !helper->running()) {
        fine = helper->lines.finish(lines);
    }
    for (const auto& line : lines) {
        reply(helper, line);
    }
    if (!fine) {
        // Output that is not UTF-8 ends the conversation like the end of the output.
        outputEnded(helper);
    }
}

void NativeInput::reply(const std::shared_ptr<HelperProcess>& helper, const QByteArray& line) {
    const auto parsed = json::parse(std::string_view(line.constData(), static_cast<std::size_t>(line.size())),
                                    static_cast<std::size_t>(line.size()));
    if (!parsed || !parsed->is_object()) {
        protocolFault(helper);
        return;
    }
    if (const json::Json* notice = json::member(*parsed, "notice")) {
        noticed(helper, *notice, *parsed);
        return;
    }
    std::shared_ptr<PendingReply> entry;
    const json::Json* id = json::member(*parsed, "requestId");
    if (id != nullptr && id->is_string()) {
        const auto found = helper->pending.find(QString::fromStdString(id->get<std::string>()));
        if (found != helper->pending.end()) {
            entry = found->second;
            helper->pending.erase(found);
        }
    }
    if (json::member(*parsed, "ok") != nullptr && (*parsed)["ok"] == true) {
        const json::Json* result = json::member(*parsed, "result");
        if (result != nullptr && !result->is_null() && !result->is_object()) {
            if (entry) {
                // Failing the request, instead of leaving it to its time-out, lets the caller
                // turn remote control off with a reason.
                entry->fail(std::make_exception_ptr(
                    HelperError(QStringLiteral("HELPER_ERROR"),
                                QStringLiteral("The input helper sent a reply that could not be read"))));
            }
            protocolFault(helper);
            return;
        }
        if (entry) {
            entry->complete(result == nullptr || result->is_null() ? json::Json::object() : *result);
        }
        return;
    }
    if (entry) {
        entry->fail(std::make_exception_ptr(refusal(*parsed)));
    }
}

void NativeInput::noticed(const std::shared_ptr<HelperProcess>& helper, const json::Json& notice,
                          const json::Json& line) {
    const json::Json* ms = json::member(line, "ms");
    if (helper != helper_ || notice != "hold" || ms == nullptr || !ms->is_number_unsigned() || !onHold) {
        return;  // a notice of another kind, or of a helper already gone, changes nothing
    }
    const auto limit = static_cast<std::uint64_t>(kInputTimeout.count());
    onHold(std::chrono::milliseconds(std::min(ms->get<std::uint64_t>(), limit)));
}

void NativeInput::protocolFault(const std::shared_ptr<HelperProcess>& helper) {
    if (helper != helper_) {
        return;
    }
    // A helper that breaks the protocol counts as ended, so the owner learns of it (remote control
    // must not look on while nothing reaches the host), and it is stopped.
    forget(helper);
    HelperProcess::stop(helper);
    if (onExit && !starting_) {
        onExit();
    }
}

void NativeInput::outputEnded(const std::shared_ptr<HelperProcess>& helper) {
    if (helper->exited) {
        return;
    }
    helper->exited = true;
    helper->failPending(
        HelperError(QStringLiteral("HELPER_CLOSED"), QStringLiteral("The input helper stopped")));
    if (helper != helper_) {
        return;
    }
    const bool startingHelper = starting_;
    forget(helper);
    if (helper->running()) {
        HelperProcess::stop(helper);
    }
    // A helper that ends before its first answer is its probe's failure, not news of a helper that
    // may have held keys down.
    if (!helper->detached && !startingHelper && onExit) {
        onExit();
    }
}

void NativeInput::forget(const std::shared_ptr<HelperProcess>& helper) {
    if (helper == helper_) {
        helper_.reset();
        available_ = false;
        consented_ = false;
    }
}

NativeInput::StopAction NativeInput::detach() {
    const std::shared_ptr<HelperProcess> helper = std::exchange(helper_, nullptr);
    available_ = false;
    consented_ = false;
    if (!helper) {
        return []() -> QCoro::Task<> { co_return; };
    }
    helper->detached = true;
    return [helper] { return HelperProcess::stop(helper); };
}

QCoro::Task<> NativeInput::close() {
    const StopAction stop = detach();
    co_await stop();
}

QCoro::Task<std::optional<QString>> NativeInput::consent(std::optional<QString> restoreToken) {
    json::Json fields = json::Json::object();
    if (restoreToken) {
        fields["restoreToken"] = restoreToken->toStdString();
    }
    fields["timeoutMs"] = kConsentDialogMs;
    const QString type = QStringLiteral("consent");
    const json::Json result = co_await call(type, fields, kConsentTimeout);
    consented_ = true;
    const json::Json* token = json::member(result, "restoreToken");
    if (token != nullptr && token->is_string() && !token->get<std::string>().empty()) {
        co_return QString::fromStdString(token->get<std::string>());
    }
    co_return std::nullopt;
}

void NativeInput::setHostWindow(bool focused, bool pointerInside) {
    if (focused == focused_ && pointerInside == pointerInside_) {
        return;
    }
    focused_ = focused;
    pointerInside_ = pointerInside;
    if (guard_ == QLatin1String("app") && helper_) {
        sendHostWindow();  // not awaited: a hint that fails is of no consequence
    }
}

QCoro::Task<> NativeInput::sendHostWindow() {
    json::Json fields = json::Json::object();
    fields["pointerInside"] = pointerInside_;
    fields["focused"] = focused_;
    const QString type = QStringLiteral("host_window");
    try {
        co_await call(type, fields);
    } catch (const std::exception&) {
        // ignored
    }
}

}  // namespace corvane

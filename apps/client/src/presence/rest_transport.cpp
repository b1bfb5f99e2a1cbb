#include "presence/rest_transport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <coroutine>
#include <functional>
#include <utility>

#include "core/errors.h"
#include "presence/rest_exchanges.h"

namespace corvane {

namespace {

// Waits until the reply has finished or its exchanges close. The finish is taken up from the event
// loop, after the reply's own handling of it; a close is taken up at once, inside closeAll(), while
// the owner is still whole. A named local of the waiting coroutine, woken through a context object
// of its own, so nothing wakes it once its frame is gone.
class ReplyWait {
public:
    ReplyWait(QNetworkReply* reply, RestExchanges& exchanges, std::function<void()> closed)
        : reply_(reply), exchanges_(exchanges), closed_(std::move(closed)) {}
    ReplyWait(const ReplyWait&) = delete;
    ReplyWait& operator=(const ReplyWait&) = delete;

    struct Awaiter {
        ReplyWait* wait;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) { wait->suspend(waiting); }
        void await_resume() const noexcept {}
    };
    Awaiter done() { return Awaiter{this}; }

private:
    void suspend(std::coroutine_handle<> waiting) {
        waiting_ = waiting;
        QObject::connect(
            reply_, &QNetworkReply::finished, &context_, [this] { wake(); }, Qt::QueuedConnection);
        QObject::connect(&exchanges_, &RestExchanges::closing, &context_, [this] {
            closed_();
            wake();
        });
    }
    void wake() {
        if (waiting_) {
            std::exchange(waiting_, nullptr).resume();
        }
    }

    QNetworkReply* reply_;
    RestExchanges& exchanges_;
    std::function<void()> closed_;
    QObject context_;
    std::coroutine_handle<> waiting_;
};

}  // namespace

QCoro::Task<RestResponse> sendRest(QNetworkAccessManager& network, RestRequest request,
                                   RestExchanges& exchanges) {
    if (exchanges.closed()) {
        throw NetworkError(NetworkError::Kind::Aborted, QStringLiteral("The request was cancelled"));
    }
    QNetworkRequest http(request.url);
    http.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!request.authorization.isEmpty()) {
        http.setRawHeader(QByteArrayLiteral("Authorization"), request.authorization);
    }
    // A redirect is answered as it is; the client never follows one to another address.
    http.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    // The manager is the reply's parent as well: whichever goes first takes it along.
    const QPointer<QNetworkReply> reply(
        network.sendCustomRequest(http, request.method, request.body.value_or(QByteArray())));
    const auto release = qScopeGuard([&reply] { delete reply.data(); });
    std::optional<NetworkError::Kind> abortedFor;
    QByteArray body;

    auto abortFor = [&reply, &abortedFor](NetworkError::Kind kind) {
        if (!abortedFor) {
            abortedFor = kind;
            reply->abort();
        }
    };
    QTimer firstByte;
    firstByte.setSingleShot(true);
    QObject::connect(&firstByte, &QTimer::timeout, reply, [&] { abortFor(NetworkError::Kind::TimedOut); });
    firstByte.start(request.firstByteLimit);
    QTimer total;
    total.setSingleShot(true);
    QObject::connect(&total, &QTimer::timeout, reply, [&] { abortFor(NetworkError::Kind::TimedOut); });
    total.start(request.totalLimit);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &firstByte, &QTimer::stop);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        body += reply->readAll();
        if (body.size() > request.maxBodyBytes) {
            abortFor(NetworkError::Kind::TooLarge);
        }
    });

    if (!reply->isFinished()) {
        ReplyWait wait(reply, exchanges, [&] { abortFor(NetworkError::Kind::Aborted); });
        co_await wait.done();
    }
    if (abortedFor) {
        QString what = QStringLiteral("The service did not answer in time");
        if (*abortedFor == NetworkError::Kind::TooLarge) {
            what = QStringLiteral("The answer was too large");
        } else if (*abortedFor == NetworkError::Kind::Aborted) {
            what = QStringLiteral("The request was cancelled");
        }
        throw NetworkError(*abortedFor, what);
    }
    body += reply->readAll();
    if (body.size() > request.maxBodyBytes) {
        throw NetworkError(NetworkError::Kind::TooLarge, QStringLiteral("The answer was too large"));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        throw NetworkError(NetworkError::Kind::Unreachable, reply->errorString());
    }
    co_return RestResponse{status.toInt(), reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
                           reply->rawHeader(QByteArrayLiteral("retry-after")), body};
}

}  // namespace corvane

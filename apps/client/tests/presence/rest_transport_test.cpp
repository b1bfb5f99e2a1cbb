// One HTTP exchange under its limits, against a scripted server on loopback: an answer that never
// begins, one that begins but never ends, one larger than allowed, and a plain one. Then exchanges
// whose owner goes while they wait on a service that never answers.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>

#include "core/errors.h"
#include "corvane/testing/run_task.h"
#include "corvane/testing/wait_until.h"
#include "desk/desk_client.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "presence/rest_exchanges.h"
#include "presence/rest_transport.h"

using namespace corvane;
using corvane::testing::runTask;
using corvane::testing::waitUntil;
using namespace std::chrono_literals;

namespace {

void ensureApp() {
    static int argc = 1;
    static char name[] = "rest_transport_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) {
        new QCoreApplication(argc, argv);
    }
}

// Answers every request on its connection with `answer`, once the whole request head has arrived.
class ScriptedServer {
public:
    explicit ScriptedServer(std::function<void(QTcpSocket*)> answer) : answer_(std::move(answer)) {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    head_ += socket->readAll();
                    if (head_.contains("\r\n\r\n") && !answered_) {
                        answered_ = true;
                        answer_(socket);
                    }
                });
            }
        });
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
    }

    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }
    const QByteArray& head() const { return head_; }

private:
    QTcpServer server_;
    std::function<void(QTcpSocket*)> answer_;
    QByteArray head_;
    bool answered_ = false;
};

RestRequest shortRequest(const QUrl& url) {
    RestRequest request;
    request.method = "GET";
    request.url = url;
    request.firstByteLimit = 300ms;
    request.totalLimit = 900ms;
    request.maxBodyBytes = 1024;
    return request;
}

std::optional<NetworkError::Kind> failureOf(QNetworkAccessManager& network, RestRequest request) {
    RestExchanges exchanges;
    try {
        runTask(sendRest(network, std::move(request), exchanges));
    } catch (const NetworkError& error) {
        return error.kind;
    }
    return std::nullopt;
}

}  // namespace

TEST(RestTransport, AnswersAreReadWithinTheirTimeAndSizeLimits) {
    ensureApp();
    QNetworkAccessManager network;
    struct Case {
        const char* name;
        std::function<void(QTcpSocket*)> answer;
        std::optional<NetworkError::Kind> failure;
    } cases[] = {
        {"no answer begins", [](QTcpSocket*) {}, NetworkError::Kind::TimedOut},
        {"the answer begins but its body never ends",
         [](QTcpSocket* socket) {
             socket->write(
                 "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{");
             auto* drip = new QTimer(socket);
             QObject::connect(drip, &QTimer::timeout, socket, [socket] { socket->write(" "); });
             drip->start(100);
         },
         NetworkError::Kind::TimedOut},
        {"the body is larger than allowed",
         [](QTcpSocket* socket) {
             const QByteArray body(4096, ' ');
             socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                           QByteArray::number(body.size()) + "\r\n\r\n" + body);
         },
         NetworkError::Kind::TooLarge},
        {"the body is larger than allowed and its length is not announced",
         [](QTcpSocket* socket) {
             socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
             socket->write(QByteArray(4096, ' '));
             socket->disconnectFromHost();
         },
         NetworkError::Kind::TooLarge},
        {"nothing listens", nullptr, NetworkError::Kind::Unreachable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.answer) {
            QTcpServer closed;
            ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
            const QUrl url(QStringLiteral("http://127.0.0.1:%1/v1/x").arg(closed.serverPort()));
            closed.close();
            EXPECT_EQ(failureOf(network, shortRequest(url)), c.failure);
            continue;
        }
        ScriptedServer server(c.answer);
        EXPECT_EQ(failureOf(network, shortRequest(server.url("/v1/x"))), c.failure);
    }
}

TEST(RestTransport, APlainAnswerWithItsHeadersAndTheRequestAsSent) {
    ensureApp();
    QNetworkAccessManager network;
    ScriptedServer server([](QTcpSocket* socket) {
        socket->write(
            "HTTP/1.1 429 Too Many Requests\r\nContent-Type: application/json\r\nRetry-After: 30\r\n"
            "Content-Length: 8\r\n\r\n{\"a\":1}\n");
    });
    RestRequest request = shortRequest(server.url("/v1/sessions/a%2Fb/end"));
    request.method = "POST";
    request.body = QByteArray("{}");
    request.authorization = "Bearer t";
    RestExchanges exchanges;
    const RestResponse response = runTask(sendRest(network, request, exchanges));
    EXPECT_EQ(response.status, 429);
    EXPECT_EQ(response.retryAfter, "30");
    EXPECT_EQ(response.contentType, "application/json");
    EXPECT_EQ(response.body, "{\"a\":1}\n");
    EXPECT_TRUE(server.head().startsWith("POST /v1/sessions/a%2Fb/end HTTP/1.1\r\n")) << server.head().data();
    EXPECT_TRUE(server.head().contains("\r\nAuthorization: Bearer t\r\n"));

    // Without a credential no Authorization header is sent at all.
    ScriptedServer plain(
        [](QTcpSocket* socket) { socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"); });
    EXPECT_EQ(runTask(sendRest(network, shortRequest(plain.url("/v1/auth/config")), exchanges)).status, 200);
    EXPECT_FALSE(plain.head().contains("Authorization")) << plain.head().data();
}

namespace {

// Awaits `work` and notes that it ended, however it ended. Started without being awaited.
QCoro::Task<> noteEnd(QCoro::Task<> work, bool* ended, std::optional<NetworkError::Kind>* failure) {
    try {
        co_await std::move(work);
    } catch (const NetworkError& error) {
        *failure = error.kind;
    } catch (...) {
    }
    *ended = true;
}

QCoro::Task<> plainRequest(DeskClient& desk) {
    co_await desk.api("GET", QStringLiteral("/v1/auth/config"), std::nullopt, ApiAuth::None);
}

QCoro::Task<> goOnline(DeskClient& desk) {
    co_await desk.connect(false);
}

}  // namespace

TEST(RestTransport, ClosedExchangesEndAtOnceAndLaterOnesAreNotSent) {
    ensureApp();
    QNetworkAccessManager network;
    ScriptedServer silent([](QTcpSocket*) {});
    RestExchanges exchanges;
    RestRequest request;
    request.method = "GET";
    request.url = silent.url("/v1/x");
    bool ended = false;
    std::optional<NetworkError::Kind> failure;
    auto waiting = [&]() -> QCoro::Task<> { co_await sendRest(network, request, exchanges); };
    noteEnd(waiting(), &ended, &failure);
    ASSERT_TRUE(waitUntil([&] { return silent.head().contains("\r\n\r\n"); }));
    exchanges.closeAll();
    EXPECT_TRUE(ended);
    EXPECT_EQ(failure, NetworkError::Kind::Aborted);

    failure.reset();
    try {
        runTask(sendRest(network, request, exchanges));
    } catch (const NetworkError& error) {
        failure = error.kind;
    }
    EXPECT_EQ(failure, NetworkError::Kind::Aborted);
}

// A desk client that goes while its requests wait on a service that never answers: whatever awaits
// them ends with the client, instead of staying behind for a reply that died with its network
// manager, and what that changes is told to no one. Run under the sanitizers, a frame left behind shows as a
// leak, and code resumed into the gone client as a use after free.
TEST(RestTransport, ADeskClientThatGoesEndsItsRequestsUnderWay) {
    ensureApp();
    const struct Case {
        const char* name;
        QCoro::Task<> (*start)(DeskClient&);
    } cases[] = {
        {"a plain request", plainRequest},
        {"going online", goOnline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer silent([](QTcpSocket*) {});
        platform::MemoryPreferences preferences;
        platform::MemorySecureStore secrets;
        DeskClientSetup setup;
        setup.servicesEnabled = false;
        setup.preferences = &preferences;
        setup.secrets = &secrets;
        auto desk = std::make_unique<DeskClient>(setup);
        desk->setEndpoint(silent.url(QString()).toString());
        bool ended = false;
        std::optional<NetworkError::Kind> failure;
        noteEnd(c.start(*desk), &ended, &failure);
        ASSERT_TRUE(waitUntil([&] { return silent.head().contains("\r\n\r\n"); }));
        // What the ending requests change is told to no one: listeners may be gone by then.
        int told = 0;
        QObject::connect(desk.get(), &DeskClient::changed, [&told] { ++told; });
        desk.reset();
        EXPECT_TRUE(ended);
        EXPECT_EQ(told, 0);
    }
}

#pragma once
// Follows the bytes of one HTTP/1.1 connection as they arrive, request after request, and says as
// soon as one breaks a limit: a request line or headers too long, too many header lines, or a
// declared body larger than allowed (refused before any of it is read). It keeps no bytes itself:
// only the line it is in, bounded by the limits. After an upgrade request it stops; what follows
// is no longer HTTP.
#include <QByteArrayView>
#include <cstdint>

namespace corvane::service {

struct RequestLimits {
    int maxRequestLineBytes = 8 * 1024;
    int maxHeaderBytes = 16 * 1024;
    int maxHeaderLines = 100;
    int maxBodyBytes = 16 * 1024;
};

enum class ScanVerdict {
    Fine,
    BadRequest,          // 400: a Content-Length that is no number
    LengthRequired,      // 411: a body without a declared length (chunked)
    BodyTooLarge,        // 413
    RequestLineTooLong,  // 414
    HeadersTooLarge,     // 431: header bytes or header lines
};

// The status an answer to a verdict carries (0 for Fine).
int statusOf(ScanVerdict verdict);

class RequestScanner {
public:
    explicit RequestScanner(const RequestLimits& limits) : limits_(limits) {}

    // Takes the next bytes of the connection; the first broken limit sticks.
    ScanVerdict feed(QByteArrayView bytes);
    // A request has begun and not yet ended.
    bool midRequest() const { return state_ != State::Idle && state_ != State::Upgraded; }
    bool upgraded() const { return state_ == State::Upgraded; }
    // The Content-Length of the current request, as declared (0 when none).
    std::int64_t declaredLength() const { return declared_; }
    // When the last bytes fed ended an upgrade request's head: how many of them came after it (the
    // first bytes of the upgraded stream); else 0.
    qsizetype pastUpgrade() const { return pastUpgrade_; }

private:
    enum class State { Idle, RequestLine, Headers, Body, Upgraded };

    ScanVerdict endLine();
    ScanVerdict headerLine();
    ScanVerdict endHead();

    RequestLimits limits_;
    State state_ = State::Idle;
    ScanVerdict verdict_ = ScanVerdict::Fine;
    QByteArray line_;  // the current header line, at most maxHeaderBytes
    int lineBytes_ = 0;
    int headerBytes_ = 0;
    int headerLines_ = 0;
    std::int64_t bodyLeft_ = 0;
    std::int64_t declared_ = 0;
    bool upgrade_ = false;
    qsizetype pastUpgrade_ = 0;
};

}  // namespace corvane::service

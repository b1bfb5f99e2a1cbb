#include "http/request_scanner.h"

#include <QByteArray>

namespace corvane::service {

namespace {

// The value of a header line when its name is name (case-insensitive), else empty.
QByteArrayView valueOf(const QByteArray& line, QByteArrayView name) {
    const qsizetype colon = line.indexOf(':');
    if (colon < 0 || QByteArrayView(line).first(colon).trimmed().compare(name, Qt::CaseInsensitive) != 0) {
        return {};
    }
    return QByteArrayView(line).sliced(colon + 1).trimmed();
}

bool isHeader(const QByteArray& line, QByteArrayView name) {
    const qsizetype colon = line.indexOf(':');
    return colon >= 0 && QByteArrayView(line).first(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0;
}

}  // namespace

int statusOf(ScanVerdict verdict) {
    switch (verdict) {
        case ScanVerdict::Fine:
            return 0;
        case ScanVerdict::BadRequest:
            return 400;
        case ScanVerdict::LengthRequired:
            return 411;
        case ScanVerdict::BodyTooLarge:
            return 413;
        case ScanVerdict::RequestLineTooLong:
            return 414;
        case ScanVerdict::HeadersTooLarge:
            return 431;
    }
    return 400;
}

ScanVerdict RequestScanner::feed(QByteArrayView bytes) {
    qsizetype at = 0;
    pastUpgrade_ = 0;
    const bool wasUpgraded = upgraded();
    while (verdict_ == ScanVerdict::Fine && at < bytes.size() && state_ != State::Upgraded) {
        if (state_ == State::Body) {
            const auto take = std::min<std::int64_t>(bodyLeft_, bytes.size() - at);
            bodyLeft_ -= take;
            at += static_cast<qsizetype>(take);
            if (bodyLeft_ == 0) {
                state_ = State::Idle;
            }
            continue;
        }
        if (state_ == State::Idle) {
            state_ = State::RequestLine;
            lineBytes_ = 0;
            headerBytes_ = 0;
            headerLines_ = 0;
            upgrade_ = false;
            declared_ = 0;
            line_.clear();
        }
        const qsizetype end = bytes.sliced(at).indexOf('\n');
        const qsizetype take = end < 0 ? bytes.size() - at : end;
        lineBytes_ += static_cast<int>(std::min<qsizetype>(take, limits_.maxHeaderBytes + 1));
        if (state_ == State::RequestLine) {
            if (lineBytes_ > limits_.maxRequestLineBytes) {
                verdict_ = ScanVerdict::RequestLineTooLong;
                break;
            }
        } else {
            if (headerBytes_ + lineBytes_ > limits_.maxHeaderBytes) {
                verdict_ = ScanVerdict::HeadersTooLarge;
                break;
            }
            line_.append(bytes.sliced(at, take));
        }
        at += take;
        if (end >= 0) {
            ++at;
            verdict_ = endLine();
        }
    }
    if (!wasUpgraded && upgraded()) {
        pastUpgrade_ = bytes.size() - at;
    }
    return verdict_;
}

ScanVerdict RequestScanner::endLine() {
    const bool empty =
        lineBytes_ == 0 || (lineBytes_ == 1 && (state_ == State::RequestLine || line_ == "\r"));
    if (state_ == State::RequestLine) {
        // Empty lines before a request are tolerated, as HTTP/1.1 asks.
        if (!empty) {
            state_ = State::Headers;
        }
        lineBytes_ = 0;
        return ScanVerdict::Fine;
    }
    headerBytes_ += lineBytes_ + 1;
    lineBytes_ = 0;
    if (empty) {
        line_.clear();
        return endHead();
    }
    const ScanVerdict verdict = headerLine();
    line_.clear();
    return verdict;
}

ScanVerdict RequestScanner::headerLine() {
    if (++headerLines_ > limits_.maxHeaderLines) {
        return ScanVerdict::HeadersTooLarge;
    }
    if (isHeader(line_, "transfer-encoding")) {
        return ScanVerdict::LengthRequired;
    }
    if (isHeader(line_, "upgrade")) {
        upgrade_ = true;
    }
    if (isHeader(line_, "content-length")) {
        const QByteArrayView value = valueOf(line_, "content-length");
        bool ok = !value.isEmpty() && value.size() <= 18;
        for (const char c : value) {
            ok = ok && c >= '0' && c <= '9';
        }
        if (!ok) {
            return ScanVerdict::BadRequest;
        }
        const std::int64_t length = value.toLongLong();
        declared_ = length;
        if (length > limits_.maxBodyBytes) {
            return ScanVerdict::BodyTooLarge;
        }
        bodyLeft_ = length;
    }
    return ScanVerdict::Fine;
}

ScanVerdict RequestScanner::endHead() {
    if (upgrade_) {
        state_ = State::Upgraded;
    } else if (bodyLeft_ > 0) {
        state_ = State::Body;
    } else {
        state_ = State::Idle;
    }
    return ScanVerdict::Fine;
}

}  // namespace corvane::service

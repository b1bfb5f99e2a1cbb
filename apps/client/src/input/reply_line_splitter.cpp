#include "input/reply_line_splitter.h"

namespace corvane {

bool ReplyLineSplitter::feed(const QByteArray& chunk, std::vector<QByteArray>& lines) {
    if (bad_) {
        return false;
    }
    const qsizetype valid = validPrefix(chunk);
    for (const char byte : chunk.first(valid)) {
        if (afterCr_) {
            afterCr_ = false;
            if (byte == '\n') {
                continue;
            }
        }
        if (byte == '\n' || byte == '\r') {
            lines.push_back(std::exchange(pending_, {}));
            afterCr_ = byte == '\r';
        } else {
            pending_.append(byte);
        }
    }
    bad_ = valid < chunk.size();
    return !bad_;
}

bool ReplyLineSplitter::finish(std::vector<QByteArray>& lines) {
    if (bad_ || continuation_ > 0) {
        bad_ = true;
        return false;
    }
    if (!pending_.isEmpty()) {
        lines.push_back(std::exchange(pending_, {}));
    }
    return true;
}

qsizetype ReplyLineSplitter::validPrefix(const QByteArray& chunk) {
    for (qsizetype i = 0; i < chunk.size(); ++i) {
        const auto byte = static_cast<unsigned char>(chunk[i]);
        if (continuation_ > 0) {
            if (byte < low_ || byte > high_) {
                return i;
            }
            --continuation_;
            low_ = 0x80;
            high_ = 0xBF;
            continue;
        }
        if (byte < 0x80) {
            continue;
        }
        if (byte >= 0xC2 && byte <= 0xDF) {
            continuation_ = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            continuation_ = 2;
            low_ = byte == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
            high_ = byte == 0xED ? 0x9F : 0xBF;  // no surrogates
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            continuation_ = 3;
            low_ = byte == 0xF0 ? 0x90 : 0x80;
            high_ = byte == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
        } else {
            return i;
        }
    }
    return chunk.size();
}

}  // namespace corvane

#include "util/totp.h"

#include "util/hmac.h"
#include "util/secrets.h"

namespace corvane::service {

std::string totpCode(std::string_view secret, qint64 step) {
    std::string counter(8, '\0');
    for (int i = 7; i >= 0; --i) {
        counter[static_cast<std::size_t>(i)] = static_cast<char>(step & 0xFF);
        step >>= 8;
    }
    const std::string digest = hmacSha1(secret, counter);
    const auto offset = static_cast<std::size_t>(digest.back() & 0x0F);
    const auto byte = [&](std::size_t i) {
        return static_cast<quint32>(static_cast<unsigned char>(digest[i]));
    };
    const quint32 binary =
        ((byte(offset) & 0x7F) << 24) | (byte(offset + 1) << 16) | (byte(offset + 2) << 8) | byte(offset + 3);
    std::string code = std::to_string(binary % 1000000);
    return std::string(6 - code.size(), '0') + code;
}

std::optional<qint64> matchTotp(std::string_view secret, std::string_view code, qint64 nowSeconds,
                                qint64 lastUsedStep) {
    const qint64 current = nowSeconds / kTotpStepSeconds;
    for (qint64 step = current - 1; step <= current + 1; ++step) {
        if (step > lastUsedStep && equalInConstantTime(totpCode(secret, step), code)) {
            return step;
        }
    }
    return std::nullopt;
}

std::string base32(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    std::string out;
    quint32 buffer = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        buffer = (buffer << 8) | c;
        bits += 8;
        while (bits >= 5) {
            out.push_back(kAlphabet[(buffer >> (bits - 5)) & 0x1F]);
            bits -= 5;
        }
    }
    if (bits > 0) {
        out.push_back(kAlphabet[(buffer << (5 - bits)) & 0x1F]);
    }
    return out;
}

}  // namespace corvane::service

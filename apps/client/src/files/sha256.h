#pragma once
// SHA-256 over data that arrives in pieces, with OpenSSL's streaming digest.
#include <QByteArray>
#include <QString>
#include <memory>

namespace corvane::files {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(const char* data, qsizetype size);
    void add(const QByteArray& bytes) { add(bytes.constData(), bytes.size()); }
    // The 64 lower-case hex digits of everything added; the digest can be taken once.
    QString hex();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

QString sha256Hex(const QByteArray& bytes);

}  // namespace corvane::files

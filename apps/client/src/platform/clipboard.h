#pragma once
// The system clipboard as plain text. Only text is exchanged; no text counts as empty.
#include <QString>

namespace corvane::platform {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
};

// The desktop's clipboard through Qt; needs a QGuiApplication.
class SystemClipboard final : public Clipboard {
public:
    QString text() const override;
    void setText(const QString& text) override;
};

// A clipboard of its own, for tests and for two desks in one process.
class MemoryClipboard final : public Clipboard {
public:
    QString text() const override { return text_; }
    void setText(const QString& text) override { text_ = text; }

private:
    QString text_;
};

}  // namespace corvane::platform

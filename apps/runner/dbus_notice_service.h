#pragma once
// Notices through the freedesktop notification interface on the session bus. Without a
// notification service there (or without a session bus) `show` answers none. The body is plain
// text: where the service reads markup in bodies, it is escaped so that it shows as written.
#include <QDBusConnection>
#include <QObject>

#include "notice_service.h"

namespace corvane::runner {

class DbusNoticeService : public QObject, public NoticeService {
    Q_OBJECT
public:
    explicit DbusNoticeService(QDBusConnection bus = QDBusConnection::sessionBus(),
                               QObject* parent = nullptr);
    std::optional<unsigned> show(const QString& title, const QString& body, unsigned replaces) override;
    void close(unsigned id) override;

private slots:
    void actionInvoked(uint id, const QString& actionKey);

private:
    bool readsBodyMarkup();

    QDBusConnection bus_;
};

}  // namespace corvane::runner

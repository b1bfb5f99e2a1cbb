#pragma once
// Tells the syncs waiting for their turn that the running one ended.
#include <QObject>

namespace corvane::wol {

class SyncGate : public QObject {
    Q_OBJECT
signals:
    void finished();
};

}  // namespace corvane::wol

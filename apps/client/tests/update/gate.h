#pragma once
// A point a stand-in waits at until the test opens it.
#include <QObject>

namespace corvane::testing {

class Gate : public QObject {
    Q_OBJECT
public:
    void open() { emit opened(); }
signals:
    void opened();
};

}  // namespace corvane::testing

#pragma once
// An input helper that agrees to everything and injects nothing: enough for a host to offer and
// grant keyboard and mouse in tests about the session rather than about input. Desks started while
// it lives use it.
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

namespace corvane::testing {

class StandInHelper {
public:
    StandInHelper() {
        const QString path = dir_.filePath("helper.sh");
        QFile script(path);
        if (script.open(QIODevice::WriteOnly)) {
            script.write(R"sh(#!/bin/sh
exec sed -u -e 's/.*"requestId":"\([^"]*\)".*/{"ok":true,"requestId":"\1","result":{"supported":true}}/'
)sh");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("CORVANE_INPUT_HELPER", path.toLocal8Bit());
    }
    ~StandInHelper() { qunsetenv("CORVANE_INPUT_HELPER"); }
    StandInHelper(const StandInHelper&) = delete;
    StandInHelper& operator=(const StandInHelper&) = delete;

private:
    QTemporaryDir dir_;
};

}  // namespace corvane::testing

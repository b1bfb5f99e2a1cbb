#pragma once
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace corvane::testing {

// An input helper that agrees to everything and lists the displays written into its list, read
// again for every answer, as a computer lists its monitors when one is plugged in. Desks started
// while it lives use it.
class ListingHelper {
public:
    explicit ListingHelper(const QByteArray& displays) {
        const QString path = dir_.filePath("helper.sh");
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(R"sh(#!/bin/sh
while IFS= read -r line; do
    id=$(printf '%s\n' "$line" | sed -n 's/.*"requestId":"\([^"]*\)".*/\1/p')
    printf '{"ok":true,"requestId":"%s","result":{"supported":true,"displays":%s}}\n' "$id" "$(cat "$0.list")"
done
)sh");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        list(displays);
        qputenv("CORVANE_INPUT_HELPER", path.toLocal8Bit());
    }
    ~ListingHelper() { qunsetenv("CORVANE_INPUT_HELPER"); }
    ListingHelper(const ListingHelper&) = delete;
    ListingHelper& operator=(const ListingHelper&) = delete;

    void list(const QByteArray& displays) {
        QFile file(dir_.filePath("helper.sh.list"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(displays);
    }

private:
    QTemporaryDir dir_;
};

}  // namespace corvane::testing

#include "presence/client_info.h"

#include <QRegularExpression>
#include <QSysInfo>

#include "update/version.h"

namespace corvane {

QString fitText(const QString& text, int byteLimit) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString collapsed = QString(text).replace(blanks, QStringLiteral(" ")).trimmed();
    QString out;
    int bytes = 0;
    for (const char32_t codePoint : collapsed.toUcs4()) {
        const QString one = QString::fromUcs4(&codePoint, 1);
        const int size = static_cast<int>(one.toUtf8().size());
        if (bytes + size > byteLimit) {
            break;
        }
        bytes += size;
        out += one;
    }
    return out.trimmed();
}

ClientInfo ClientInfo::current() {
    QString arch = QSysInfo::currentCpuArchitecture();
    if (arch == QLatin1String("x86_64")) {
        arch = QStringLiteral("x64");
    }
    return {update::runningVersion(), QSysInfo::prettyProductName(), arch};
}

nlohmann::ordered_json ClientInfo::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    if (update::validVersion(version)) {
        json["version"] = version.toStdString();
    }
    const QString fittedOs = fitText(os, 64);
    if (!fittedOs.isEmpty()) {
        json["os"] = fittedOs.toStdString();
    }
    const QString fittedArch = fitText(arch, 16);
    if (!fittedArch.isEmpty()) {
        json["arch"] = fittedArch.toStdString();
    }
    return json;
}

}  // namespace corvane

#include "update/install/host_facts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSysInfo>
#include <memory>

#include "update/install/bundle_list.h"

namespace corvane::update {

namespace {

QString operatingSystem() {
#if defined(Q_OS_ANDROID)
    return QStringLiteral("android");
#elif defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#else
    return QStringLiteral("linux");
#endif
}

QString processor() {
    const QString cpu = QSysInfo::currentCpuArchitecture();
    if (cpu == QLatin1String("x86_64")) {
        return QStringLiteral("x64");
    }
    return cpu;
}

// A test asked at most once per path for the life of the facts.
std::function<bool(const QString&)> cached(bool (*test)(const QString&)) {
    auto answers = std::make_shared<QHash<QString, bool>>();
    return [answers, test](const QString& path) {
        const auto known = answers->constFind(path);
        if (known != answers->constEnd()) {
            return *known;
        }
        const bool answer = test(path);
        answers->insert(path, answer);
        return answer;
    };
}

}  // namespace

HostFacts HostFacts::current() {
    HostFacts facts;
    facts.os = operatingSystem();
    const QString program = QCoreApplication::applicationFilePath();
    const QString resolved = QFileInfo(program).canonicalFilePath();
    facts.executable = resolved.isEmpty() ? program : resolved;
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& key : environment.keys()) {
        facts.environment.insert(key, environment.value(key));
    }
    facts.abi = facts.os + QLatin1Char('_') + processor();
    facts.fileExists = [](const QString& path) {
        return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
    };
    facts.folderWritable = cached(&update::folderWritable);
    facts.ownBundleFolder = cached(&update::ownBundleFolder);
    return facts;
}

}  // namespace corvane::update

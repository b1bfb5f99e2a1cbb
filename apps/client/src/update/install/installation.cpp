#include "update/install/installation.h"

#include "update/install/bundle_list.h"
#include "update/install/install_paths.h"

namespace corvane::update {

namespace {

QString joined(const QString& folder, const QString& name) {
    const QChar separator = pathSeparator(folder);
    return folder.endsWith(separator) ? folder + name : folder + separator + name;
}

// Windows compares paths case-blind and takes either separator.
bool liesWithin(const QString& path, const QString& folder) {
    if (folder.isEmpty()) {
        return false;
    }
    QString prefix = folder.toLower().replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (!prefix.endsWith(QLatin1Char('\\'))) {
        prefix += QLatin1Char('\\');
    }
    return path.toLower().replace(QLatin1Char('/'), QLatin1Char('\\')).startsWith(prefix);
}

std::optional<Installation> detectWindows(const HostFacts& facts) {
    const QString& program = facts.executable;
    if (!pathName(program).toLower().endsWith(QLatin1String(".exe")) ||
        !facts.fileExists(joined(pathParent(program), QStringLiteral("unins000.exe")))) {
        return std::nullopt;
    }
    std::optional<QString> scope;
    for (const char* name : {"ProgramFiles", "ProgramW6432", "ProgramFiles(x86)"}) {
        if (liesWithin(program, facts.environment.value(QString::fromLatin1(name)))) {
            scope = QStringLiteral("/ALLUSERS");
            break;
        }
    }
    if (!scope && liesWithin(program, facts.environment.value(QStringLiteral("LOCALAPPDATA")))) {
        scope = QStringLiteral("/CURRENTUSER");
    }
    return Installation{UpdatePackage::windowsSetup, program, std::nullopt, scope};
}

std::optional<Installation> detectLinux(const HostFacts& facts) {
    if (facts.abi != QLatin1String("linux_x64")) {
        return std::nullopt;
    }
    const QString& program = facts.executable;
    if (program == QLatin1String(kDebProgram) && facts.fileExists(QString::fromLatin1(kDebFileList)) &&
        facts.fileExists(QString::fromLatin1(kDebInstallProgram))) {
        return Installation{UpdatePackage::linuxDeb, program, std::nullopt, std::nullopt};
    }
    const QString folder = pathParent(program);
    if (!facts.fileExists(joined(folder, QString::fromLatin1(kBundleAppLibrary))) ||
        folder.startsWith(QLatin1String("/opt/")) || folder.startsWith(QLatin1String("/usr/")) ||
        folder.contains(QLatin1String("/build/linux/"))) {
        return std::nullopt;
    }
    if (!facts.folderWritable(folder) || !facts.folderWritable(pathParent(folder)) ||
        !facts.ownBundleFolder(folder)) {
        return std::nullopt;
    }
    return Installation{UpdatePackage::linuxTarball, program, std::nullopt, std::nullopt};
}

std::optional<Installation> detectMacos(const HostFacts& facts) {
    const QString bundle = pathParent(pathParent(pathParent(facts.executable)));
    if (!bundle.endsWith(QLatin1String(".app"))) {
        return std::nullopt;
    }
    if (!bundle.contains(QLatin1String("/AppTranslocation/")) && facts.folderWritable(bundle) &&
        facts.folderWritable(pathParent(bundle))) {
        return Installation{UpdatePackage::macosZip, bundle, UpdatePackage::macosDmg, std::nullopt};
    }
    return Installation{UpdatePackage::macosDmg, bundle, std::nullopt, std::nullopt};
}

}  // namespace

QString Installation::folder() const {
    return pathParent(appPath);
}

bool Installation::autoInstalls() const {
    return installsUnattended(*this, package);
}

QString Installation::toText() const {
    return QStringLiteral("Installation(%1, %2, fallback: %3, scope: %4)")
        .arg(update::toText(package), appPath, fallback ? update::toText(*fallback) : QStringLiteral("null"),
             scope.value_or(QStringLiteral("null")));
}

std::optional<Installation> detectInstallation(const HostFacts& facts) {
    if (facts.os == QLatin1String("windows")) {
        return detectWindows(facts);
    }
    if (facts.os == QLatin1String("linux")) {
        return detectLinux(facts);
    }
    if (facts.os == QLatin1String("macos")) {
        return detectMacos(facts);
    }
    // An Android copy is updated through its store; any other system cannot update itself.
    return std::nullopt;
}

bool installsUnattended(const Installation& installation, UpdatePackage package) {
    switch (package) {
        case UpdatePackage::linuxTarball:
        case UpdatePackage::macosZip:
            return true;
        case UpdatePackage::windowsSetup:
            return installation.scope == QStringLiteral("/CURRENTUSER");
        case UpdatePackage::linuxDeb:
        case UpdatePackage::macosDmg:
        case UpdatePackage::androidApk:
            break;
    }
    return false;
}

}  // namespace corvane::update

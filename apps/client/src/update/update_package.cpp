#include "update/update_package.h"

namespace corvane::update {

namespace {

struct PackageValues {
    const char* name;
    const char* platform;
    const char* arch;
    const char* suffix;
};

PackageValues values(UpdatePackage package) {
    switch (package) {
        case UpdatePackage::windowsSetup:
            return {"windowsSetup", "windows", "x64", ".exe"};
        case UpdatePackage::linuxDeb:
            return {"linuxDeb", "linux", "x64", ".deb"};
        case UpdatePackage::linuxTarball:
            return {"linuxTarball", "linux", "x64_targz", ".tar.gz"};
        case UpdatePackage::macosZip:
            return {"macosZip", "macos", "universal_zip", ".zip"};
        case UpdatePackage::macosDmg:
            return {"macosDmg", "macos", "universal", ".dmg"};
        case UpdatePackage::androidApk:
            return {"androidApk", "android", "universal", ".apk"};
    }
    return {"", "", "", ""};
}

}  // namespace

QString platform(UpdatePackage package) {
    return QString::fromLatin1(values(package).platform);
}

QString arch(UpdatePackage package) {
    return QString::fromLatin1(values(package).arch);
}

QString artifactSuffix(UpdatePackage package) {
    return QString::fromLatin1(values(package).suffix);
}

QString query(UpdatePackage package) {
    return QStringLiteral("platform=%1&arch=%2&channel=stable").arg(platform(package), arch(package));
}

QString toText(UpdatePackage package) {
    return QStringLiteral("UpdatePackage.") + QString::fromLatin1(values(package).name);
}

}  // namespace corvane::update

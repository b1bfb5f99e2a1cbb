#pragma once
// The package kinds the updater can install, and the values that select and check their releases.
#include <QString>
#include <array>

namespace corvane::update {

enum class UpdatePackage { windowsSetup, linuxDeb, linuxTarball, macosZip, macosDmg, androidApk };

inline constexpr std::array<UpdatePackage, 6> kUpdatePackages{
    UpdatePackage::windowsSetup, UpdatePackage::linuxDeb, UpdatePackage::linuxTarball,
    UpdatePackage::macosZip,     UpdatePackage::macosDmg, UpdatePackage::androidApk};

// The release's platform, as "linux".
QString platform(UpdatePackage package);
// The release's architecture selector, as "x64_targz".
QString arch(UpdatePackage package);
// How the package's file name ends, as ".tar.gz".
QString artifactSuffix(UpdatePackage package);
// The release look-up's query: "platform=<platform>&arch=<arch>&channel=stable".
QString query(UpdatePackage package);
// "UpdatePackage.<value>", for diagnostics.
QString toText(UpdatePackage package);

}  // namespace corvane::update

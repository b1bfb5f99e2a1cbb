#pragma once
// How a desk's updater is put together from what the app was started with: its installer, the
// downloader with the app's name and the extra trusted certificates, the updates folder and the
// release key.
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "update/self_updater.h"

namespace corvane::update {

class UpdateInstaller;

struct UpdaterSource {
    // The running copy's installer; none or a null answer: this copy cannot update itself.
    std::function<UpdateInstaller*(QObject* owner)> installer;
    // The app's version, for the downloader's user agent.
    QString appVersion;
    // Certificates trusted besides the system's for downloads.
    QList<QSslCertificate> trust;
    // The release signing key in base64; none: the one built in.
    std::optional<QString> releaseKey;
    // Where downloads are kept; empty: "corvane-update" in the per-user cache folder.
    QString updatesFolder;
    ReleaseLookup lookup;
};

// Makes the updater's parts on first use, each owned by the given owner.
std::function<SelfUpdaterParts(QObject* owner)> updaterPartsFrom(UpdaterSource source);

// Opens a link through the given opener (none: the desktop's handler); throws the sentence to
// show when the browser could not open it.
std::function<void(const QUrl&)> browserOpener(std::function<bool(const QUrl&)> opener);

}  // namespace corvane::update

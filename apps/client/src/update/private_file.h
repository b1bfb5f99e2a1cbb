#pragma once
// Files of the updates folder: folders only this user can write, and partial files that are made
// new, never opened through a link someone planted.
#include <QString>
#include <memory>

class QFile;

namespace corvane::update {

// Creates the folder and its missing parents (new ones 0700), then requires a real folder owned by
// this user that nobody else can write, tightening its mode when needed. False when that fails.
bool ensurePrivateFolder(const QString& path);

// A new file at path opened for writing (0600): an entry already there is removed first (a link
// itself, never its target), then the file is created exclusively without following links. None
// when that fails.
std::unique_ptr<QFile> createExclusive(const QString& path);

}  // namespace corvane::update

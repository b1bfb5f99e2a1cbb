#pragma once
// The program's options. Without any, the service listens on 127.0.0.1:8787 (the desk client's
// built-in endpoint) and keeps its database in the user's data folder.
#include <QStringList>
#include <optional>

#include "config/service_config.h"

namespace corvane::service {

struct CommandLineResult {
    std::optional<ServiceConfig> config;  // absent when the program should exit
    QString message;                      // help text or what was wrong
    int exitCode = 0;
};

// defaultDatabase is used when --database is not given.
CommandLineResult parseCommandLine(const QStringList& arguments, const QString& defaultDatabase);

}  // namespace corvane::service

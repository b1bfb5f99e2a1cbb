#pragma once
// The failures the application shows to a person. Each carries the sentence to show (its what()),
// turned into the final user text by userMessage().
#include <optional>
#include <stdexcept>

#include <QString>
#include <nlohmann/json.hpp>

namespace corvane {

// A step refused in the current state; the message is the sentence to show.
class StateError : public std::runtime_error {
public:
    explicit StateError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Text that could not be read as the format it claims to be.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// How a REST request identifies itself.
enum class ApiAuth { Device, Account, None };

// The failure of a service request, or of a step the application refuses itself in its place.
class ApiError : public std::runtime_error {
public:
    ApiError(int status, std::optional<QString> code, QString message,
             std::optional<nlohmann::ordered_json> body = std::nullopt,
             std::optional<int> retryAfter = std::nullopt, std::optional<QString> cause = std::nullopt)
        : std::runtime_error(message.toStdString()),
          status(status),
          code(std::move(code)),
          body(std::move(body)),
          retryAfter(retryAfter),
          cause(std::move(cause)),
          message(std::move(message)) {}

    int status;
    std::optional<QString> code;
    std::optional<nlohmann::ordered_json> body;  // none when the answer was not JSON
    std::optional<int> retryAfter;               // whole seconds
    std::optional<QString> cause;
    QString message;
};

// The secure store failed; the sentence is always the same.
class KeyringUnavailable : public std::runtime_error {
public:
    explicit KeyringUnavailable(QString detail)
        : std::runtime_error(
              "Corvane could not store this desk's sign-in in this device's secure storage. Try again."),
          detail(std::move(detail)) {}
    QString detail;  // the store's own report, for diagnostics only
};

// A value an operation does not take; the message is the sentence to show, name the argument's.
class ArgumentError : public std::invalid_argument {
public:
    ArgumentError(QString name, const QString& message)
        : std::invalid_argument(message.toStdString()), name(std::move(name)) {}
    QString name;
};

// The failure of one request to the input helper.
class HelperError : public std::runtime_error {
public:
    HelperError(QString code, QString message)
        : std::runtime_error(message.toStdString()), code(std::move(code)), message(std::move(message)) {}
    QString code;
    QString message;
};

}  // namespace corvane

namespace corvane {

// The service could not be reached or did not answer in time: the failures after which a
// connect is tried again.
class NetworkError : public std::runtime_error {
public:
    enum class Kind { Unreachable, TimedOut, Aborted, TooLarge };
    NetworkError(Kind kind, const QString& detail) : std::runtime_error(detail.toStdString()), kind(kind) {}
    Kind kind;
};

}  // namespace corvane

#include "wire/user_message.h"

#include <stdexcept>
#include <typeinfo>

#include "core/errors.h"
#include "locale/language.h"

namespace corvane {

namespace {

// Errors whose message is meant for a person exactly as written.
bool carriesSentence(const std::exception& error) {
    return typeid(error) == typeid(StateError) ||
           dynamic_cast<const std::invalid_argument*>(&error) != nullptr ||
           dynamic_cast<const std::out_of_range*>(&error) != nullptr ||
           dynamic_cast<const std::length_error*>(&error) != nullptr ||
           dynamic_cast<const FormatError*>(&error) != nullptr;
}

QString sentenceOf(const std::exception& error) {
    QString text = QString::fromUtf8(error.what());
    if (!carriesSentence(error) && text.startsWith(QLatin1String("Exception: "))) {
        text.remove(0, QLatin1String("Exception: ").size());
    }
    return text;
}

}  // namespace

QString userMessage(const std::exception& error) {
    return tr(sentenceOf(error));
}

QString userMessage(const std::exception_ptr& error) {
    if (!error) {
        return {};
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return userMessage(e);
    } catch (...) {
        return {};
    }
}

}  // namespace corvane

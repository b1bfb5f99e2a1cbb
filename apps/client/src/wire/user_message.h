#pragma once
// The sentence a person sees for any failure, in the app language.
#include <QString>
#include <exception>

namespace corvane {

// State, argument and format errors carry their sentence as their message; every other error its
// text with a leading "Exception: " dropped.
QString userMessage(const std::exception& error);
// The same for a captured error; the empty text for no error or one that is not a std::exception.
QString userMessage(const std::exception_ptr& error);

}  // namespace corvane

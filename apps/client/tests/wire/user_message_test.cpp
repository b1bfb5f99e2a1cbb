#include "wire/user_message.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "locale/language.h"

using namespace corvane;

namespace {

class UserMessage : public ::testing::Test {
protected:
    void TearDown() override { setAppLanguage("en"); }
};

// A state error of a more special kind is no longer a plain state error.
class NarrowStateError : public StateError {
public:
    using StateError::StateError;
};

class NarrowFormatError : public FormatError {
public:
    using FormatError::FormatError;
};

}  // namespace

TEST_F(UserMessage, EachErrorKindGivesItsSentence) {
    const QString keyring =
        "Corvane could not store this desk's sign-in in this device's secure storage. Try again.";
    struct Case {
        const char* name;
        std::exception_ptr error;
        QString message;
    } cases[] = {
        {"state error", std::make_exception_ptr(StateError("Exception: kept as written")),
         "Exception: kept as written"},
        {"narrower state error", std::make_exception_ptr(NarrowStateError("Exception: Not now.")),
         "Not now."},
        {"invalid argument", std::make_exception_ptr(std::invalid_argument("Exception: Bad port.")),
         "Exception: Bad port."},
        {"out of range", std::make_exception_ptr(std::out_of_range("Pick 1 to 9.")), "Pick 1 to 9."},
        {"length error", std::make_exception_ptr(std::length_error("Exception: Too long.")),
         "Exception: Too long."},
        {"format error", std::make_exception_ptr(FormatError("Exception: Not a key file.")),
         "Exception: Not a key file."},
        {"narrower format error", std::make_exception_ptr(NarrowFormatError("Exception: Not JSON.")),
         "Exception: Not JSON."},
        {"api error", std::make_exception_ptr(ApiError(409, "DESK_BUSY", "This desk is busy.")),
         "This desk is busy."},
        {"keyring", std::make_exception_ptr(KeyringUnavailable("no secret service")), keyring},
        {"helper error", std::make_exception_ptr(HelperError("GRANT", "Exception: Input is not allowed.")),
         "Input is not allowed."},
        {"plain exception", std::make_exception_ptr(std::runtime_error("Exception: Disk full.")),
         "Disk full."},
        {"prefix removed once", std::make_exception_ptr(std::runtime_error("Exception: Exception: x")),
         "Exception: x"},
        {"prefix only at the start", std::make_exception_ptr(std::runtime_error("Oops. Exception: x")),
         "Oops. Exception: x"},
        {"not a std::exception", std::make_exception_ptr(42), ""},
        {"no error", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(userMessage(c.error), c.message);
    }
}

TEST_F(UserMessage, TheSentenceIsInTheAppLanguage) {
    setAppLanguage("hi");
    const QString english = "Enter a nine-digit desk ID.";
    EXPECT_EQ(userMessage(StateError(english)), lookup("hi", english));
    EXPECT_EQ(userMessage(std::runtime_error("Exception: Enter a nine-digit desk ID.")),
              lookup("hi", english));
    EXPECT_NE(lookup("hi", english), english);
}

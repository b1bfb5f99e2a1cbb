#pragma once
// Checks of the texts desks send. They mirror what a desk checks before sending, so a desk that
// follows its own rules is never refused, and a text that breaks them is refused whole, never cut.
#include <string>
#include <string_view>

namespace corvane::service {

// Trimmed and lower-cased.
std::string normalizeEmail(std::string_view email);
// Not empty, at most 254 UTF-8 bytes, no blank or control character, exactly one "@" that is not
// the first character, and a "." after it.
bool validEmail(std::string_view email);

// Exactly nine ASCII digits.
bool isDeskId(std::string_view text);

// A desk or saved-desk name: not blank, at most 80 code points, one line, no control or
// bidirectional-override characters (they could disguise a name in a consent prompt).
bool validDeskName(std::string_view name);
std::string trimmed(std::string_view text);

// An end reason: lower-case words joined by single underscores, at most 64 characters.
bool isReasonCode(std::string_view text);

// A version-4-style UUID in its 36-character text form (either letter case).
bool isUuid(std::string_view text);

// A platform word such as "windows" or "linux".
bool isPlatformWord(std::string_view text);

}  // namespace corvane::service

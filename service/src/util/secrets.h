#pragma once
// Randomness and secret handling. Bearer credentials are "<owner id>.<secret>": the owner id finds the
// stored row, and only the SHA-256 of the whole credential is stored and compared, in constant time.
#include <optional>
#include <string>
#include <string_view>

namespace corvane::service {

std::string randomBytes(std::size_t count);
std::string base64Url(std::string_view bytes);
std::string base64(std::string_view bytes);
std::string sha256(std::string_view bytes);
bool equalInConstantTime(std::string_view a, std::string_view b);

// A random version-4 UUID in lower-case text form.
std::string newUuid();
// count random decimal digits, each uniformly drawn.
std::string randomDigits(std::size_t count);
// A fresh nine-digit desk ID; the first digit is never 0 so it survives being read as a number.
std::string newDeskId();

struct IssuedCredential {
    std::string text;  // handed out once, never stored
    std::string hash;  // what is stored
};
IssuedCredential issueCredential(std::string_view ownerId);

// The owner id part of a credential, or nothing when the text has not the issued shape.
std::optional<std::string> credentialOwner(std::string_view credential);

}  // namespace corvane::service

#pragma once
// The release description's signature: Ed25519 over the description's bytes, as standard base64.
#include <optional>
#include <string>
#include <string_view>

namespace corvane::install_update {

// Strict standard base64 (RFC 4648, with padding); any other character, a missing or misplaced
// "=", or bits left over in the last character give none.
std::optional<std::string> decodeBase64(std::string_view text);

// True only when the key decodes to 32 bytes, the signature to 64 bytes, and the signature is a
// valid Ed25519 signature of the text's bytes under the key.
bool signedWith(std::string_view text, std::string_view signatureBase64, std::string_view keyBase64);

}  // namespace corvane::install_update

#pragma once
// Building key messages {"kind", "code", "key"} from key events: W3C code values for physical
// keys, key values in the manner of W3C key values, dead-key marks and their composition.
#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "corvane/json/strict.h"
#include "input/key_event_info.h"

namespace corvane {

using KeyPair = std::pair<std::string, std::string>;  // (code, key)

json::Json keyMessage(std::string_view kind, std::string_view code, std::string_view key);

// The code value of a physical key, or none.
std::optional<std::string_view> physicalKeyCode(HidUsage usage);

// The key value a press of that key means: the code's fixed name, the typed character, the
// logical key's name, the numpad's navigation name (NumLock off), the label in lower case, or
// "Unidentified". A key that acts as the layout's AltGr is "AltGraph", so that the host presses
// no Alt of its own and types the character the controller's layout produced.
std::string keyValueFor(std::string_view code, const QString& character, LogicalKeyId logicalKey,
                        const QString& label, bool numLock);

// The plain key message of a press or release, or none for a repeat or a key without code.
std::optional<json::Json> keyInputEvent(const KeyEventInfo& event);

// The combining mark of a dead key's press, or none.
std::optional<char32_t> deadKeyMark(const KeyEventInfo& event);

// The letter with the mark on it, or none when the letter is not among the mark's bases.
std::optional<QString> composeAccent(char32_t mark, const QString& text);

// Presses in order, then releases in reverse order: the messages of a key chord.
std::vector<json::Json> keyCombinationEvents(const std::vector<KeyPair>& keys);

// The one code point of a text that holds exactly one and no control character, else none.
std::optional<char32_t> printableCodePoint(const QString& text);

}  // namespace corvane

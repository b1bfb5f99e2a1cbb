#include "input/key_values.h"

#include <QtCore/qnamespace.h>
#include <QList>

namespace corvane {
namespace {

constexpr std::uint32_t kIsoLevel3Shift = 0xFE03;

std::optional<char32_t> singleCodePoint(const QString& text) {
    const auto codePoints = text.toUcs4();
    if (codePoints.size() != 1) {
        return std::nullopt;
    }
    return static_cast<char32_t>(codePoints.front());
}

bool isAltGraph(LogicalKeyId logicalKey) {
    return logicalKey == Qt::Key_AltGr || logicalKey == keysymKeyId(kIsoLevel3Shift);
}

}  // namespace

json::Json keyMessage(std::string_view kind, std::string_view code, std::string_view key) {
    json::Json message = json::Json::object();
    message["kind"] = kind;
    message["code"] = code;
    message["key"] = key;
    return message;
}

std::optional<char32_t> printableCodePoint(const QString& text) {
    const auto codePoint = singleCodePoint(text);
    if (!codePoint || *codePoint <= 0x1F || *codePoint == 0x7F) {
        return std::nullopt;
    }
    return codePoint;
}

std::optional<std::string_view> physicalKeyCode(HidUsage usage) {
    return codeForUsage(usage);
}

std::string keyValueFor(std::string_view code, const QString& character, LogicalKeyId logicalKey,
                        const QString& label, bool numLock) {
    if (isAltGraph(logicalKey)) {
        return "AltGraph";
    }
    if (const auto fixed = fixedKeyName(code)) {
        return std::string(*fixed);
    }
    if (printableCodePoint(character)) {
        return character.toStdString();
    }
    if (const auto name = logicalKeyName(logicalKey)) {
        return std::string(*name);
    }
    if (!numLock) {
        if (const auto navigation = numpadNavigationName(code)) {
            return std::string(*navigation);
        }
    }
    const QString lower = label.toLower();
    if (printableCodePoint(lower)) {
        return lower.toStdString();
    }
    return "Unidentified";
}

std::optional<json::Json> keyInputEvent(const KeyEventInfo& event) {
    if (event.action == KeyAction::Repeat) {
        return std::nullopt;
    }
    const auto code = physicalKeyCode(event.physicalKey);
    if (!code) {
        return std::nullopt;
    }
    return keyMessage(event.action == KeyAction::Up ? "key_up" : "key_down", *code,
                      keyValueFor(*code, event.character, event.logicalKey, event.label, event.numLock));
}

std::optional<char32_t> deadKeyMark(const KeyEventInfo& event) {
    if ((event.logicalKey >> 32 & 0xFF) == kKeysymPlane) {
        if (const DeadKey* dead = deadKeyByKeysym(static_cast<std::uint32_t>(event.logicalKey))) {
            return dead->mark;
        }
    }
    if (const auto codePoint = singleCodePoint(event.character)) {
        if (const DeadKey* dead = deadKeyByMark(*codePoint)) {
            return dead->mark;
        }
    }
    return std::nullopt;
}

std::optional<QString> composeAccent(char32_t mark, const QString& text) {
    const DeadKey* dead = deadKeyByMark(mark);
    const auto base = singleCodePoint(text);
    if (dead == nullptr || !base || dead->bases.find(*base) == std::u32string_view::npos) {
        return std::nullopt;
    }
    const char32_t pair[] = {*base, mark};
    return QString::fromUcs4(pair, 2).normalized(QString::NormalizationForm_C);
}

std::vector<json::Json> keyCombinationEvents(const std::vector<KeyPair>& keys) {
    std::vector<json::Json> messages;
    for (const auto& [code, key] : keys) {
        messages.push_back(keyMessage("key_down", code, key));
    }
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        messages.push_back(keyMessage("key_up", it->first, it->second));
    }
    return messages;
}

}  // namespace corvane

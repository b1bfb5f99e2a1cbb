#include "input/remote_key_translator.h"

#include "input/key_values.h"

namespace corvane {
namespace {

// The key's code, or for a key outside the table "usb:" and its whole usage.
std::string keyIdOf(const KeyEventInfo& event) {
    if (const auto code = physicalKeyCode(event.physicalKey)) {
        return std::string(*code);
    }
    return "usb:" + std::to_string(event.physicalKey);
}

// Down and up of one character typed without a physical key.
std::vector<json::Json> tap(char32_t character) {
    const std::string text = QString::fromUcs4(&character, 1).toStdString();
    return {keyMessage("key_down", "Unidentified", text), keyMessage("key_up", "Unidentified", text)};
}

std::vector<json::Json> tap(const QString& character) {
    const std::string text = character.toStdString();
    return {keyMessage("key_down", "Unidentified", text), keyMessage("key_up", "Unidentified", text)};
}

std::vector<json::Json> only(const std::optional<json::Json>& message) {
    if (!message) {
        return {};
    }
    return {*message};
}

}  // namespace

std::vector<json::Json> RemoteKeyTranslator::translate(const KeyEventInfo& event) {
    if (event.action == KeyAction::Repeat) {
        return {};
    }
    const std::string keyId = keyIdOf(event);
    const std::optional<json::Json> plain = keyInputEvent(event);
    if (event.action == KeyAction::Up) {
        if (swallowed_.erase(keyId) > 0) {
            return {};
        }
        if (const auto found = composed_.find(keyId); found != composed_.end()) {
            json::Json release = std::move(found->second);
            composed_.erase(found);
            release["kind"] = "key_up";
            return {release};
        }
        return only(plain);
    }
    return keyDown(event, keyId, plain);
}

std::vector<json::Json> RemoteKeyTranslator::keyDown(const KeyEventInfo& event, const std::string& keyId,
                                                     const std::optional<json::Json>& plain) {
    if (const auto mark = deadKeyMark(event)) {
        swallowed_.insert(keyId);
        if (!deadMark_) {
            deadMark_ = mark;
            return {};
        }
        const DeadKey* waiting = deadKeyByMark(*deadMark_);
        if (*deadMark_ == *mark) {
            deadMark_.reset();
            return tap(waiting->twice);
        }
        deadMark_ = mark;
        return tap(waiting->spacing);
    }
    if (!deadMark_) {
        return only(plain);
    }
    if (const auto code = physicalKeyCode(event.physicalKey); code && isModifierCode(*code)) {
        return only(plain);
    }
    const char32_t mark = *std::exchange(deadMark_, std::nullopt);
    return composeWith(mark, event, keyId, plain);
}

std::vector<json::Json> RemoteKeyTranslator::composeWith(char32_t mark, const KeyEventInfo& event,
                                                         const std::string& keyId,
                                                         const std::optional<json::Json>& plain) {
    const auto character = printableCodePoint(event.character);
    if (!character) {
        // Enter, Backspace, Escape, the arrows: the dead key is dropped without output.
        return only(plain);
    }
    const DeadKey* dead = deadKeyByMark(mark);
    if (*character == U' ') {
        swallowed_.insert(keyId);
        return tap(dead->spacing);
    }
    const auto composedText = composeAccent(mark, event.character);
    const auto code = physicalKeyCode(event.physicalKey);
    if (composedText && code) {
        json::Json press = keyMessage("key_down", *code, composedText->toStdString());
        composed_[keyId] = press;
        return {press};
    }
    if (composedText) {
        swallowed_.insert(keyId);
        return tap(*composedText);
    }
    std::vector<json::Json> messages = tap(dead->spacing);
    if (plain) {
        messages.push_back(*plain);
    }
    return messages;
}

void RemoteKeyTranslator::reset() {
    deadMark_.reset();
    composed_.clear();
    swallowed_.clear();
}

}  // namespace corvane

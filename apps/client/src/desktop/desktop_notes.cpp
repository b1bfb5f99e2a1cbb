#include "desktop/desktop_notes.h"

namespace corvane {

namespace {

template <typename Map>
void keepOnly(Map& map, const QSet<const void*>& keys) {
    for (auto it = map.begin(); it != map.end();) {
        it = keys.contains(it.key()) ? std::next(it) : map.erase(it);
    }
}

}  // namespace

DesktopNotes::DesktopNotes(DeskAttention& attention, std::function<bool()> windowFocused)
    : attention_(attention), windowFocused_(std::move(windowFocused)) {}

void DesktopNotes::savedTold(const void* key, int savedCount) {
    savedFilesTold_.insert(key, savedCount);
}

void DesktopNotes::changed(const QList<Client>& clients, const void* onScreen) {
    QSet<const void*> keys;
    for (const Client& client : clients) {
        keys.insert(client.key);
    }
    // A client that is gone takes its entries with it.
    keepOnly(offerSeen_, keys);
    keepOnly(offerNotified_, keys);
    keepOnly(chatNotified_, keys);
    keepOnly(savedFilesTold_, keys);

    for (const Client& client : clients) {
        session(client);
    }
    for (const Client& client : clients) {
        if (client.key != onScreen) {
            continue;
        }
        if (savedFilesTold_.value(client.key, 0) == client.facts.savedCount) {
            return;
        }
        savedFilesTold_.insert(client.key, client.facts.savedCount);
        ++savedNoteCount_;
        if (!client.facts.saved) {
            return;
        }
        const NoteSaved& saved = *client.facts.saved;
        if (onSaved) {
            onSaved(saved, client.facts.liveSessionId);
        }
        if (!windowFocused_()) {
            const AttentionNote note = savedNote(savedNoteCount_, saved.name, saved.label);
            savedFolders_.insert(note.id, saved.folder);
            // A saved file does not ask for attention.
            attention_.notify(note);
        }
        return;
    }
}

void DesktopNotes::session(const Client& client) {
    const NoteFacts& facts = client.facts;
    std::optional<QString> replaced;
    if (facts.offer && offerSeen_.value(client.key) != facts.offer->transferId) {
        offerSeen_.insert(client.key, facts.offer->transferId);
        if (!windowFocused_()) {
            // The note of an offer this one replaces goes once the new one stands.
            if (const auto notified = offerNotified_.find(client.key); notified != offerNotified_.end()) {
                replaced = QStringLiteral("offer:") + notified.value();
            }
            offerNotified_.insert(client.key, facts.offer->transferId);
            const AttentionNote note =
                offerNote(facts.offer->transferId, facts.peer, facts.offer->name, facts.offer->size);
            shownNotes_.insert(note.id);
            attention_.notify(note);
            attention_.attention(true);
        }
    }
    if (replaced) {
        withdraw(*replaced);
    }
    if (const auto notified = offerNotified_.find(client.key);
        notified != offerNotified_.end() && (!facts.offer || facts.offer->transferId != notified.value())) {
        const QString id = QStringLiteral("offer:") + notified.value();
        offerNotified_.erase(notified);
        withdraw(id);
    }

    if (!facts.partnerMessage) {
        chatNotified_.remove(client.key);
        return;
    }
    if (const auto seen = chatNotified_.find(client.key);
        seen != chatNotified_.end() && seen.value() == *facts.partnerMessage) {
        return;
    }
    chatNotified_.insert(client.key, *facts.partnerMessage);
    if (windowFocused_() || !facts.liveSessionId) {
        return;
    }
    const AttentionNote note = chatNote(*facts.liveSessionId, facts.peer, facts.partnerMessage->text);
    shownNotes_.insert(note.id);
    attention_.notify(note);
    attention_.attention(true);
}

void DesktopNotes::withdraw(const QString& id) {
    attention_.withdraw(id);
    if (shownNotes_.remove(id) && shownNotes_.isEmpty()) {
        attention_.attention(false);
    }
}

void DesktopNotes::soundRequested(const QString& requestId, const QString& title, const QString& body,
                                  const std::function<bool()>& stillAsked) {
    if (windowFocused_()) {
        // The prompt in the window asks.
        return;
    }
    const QString id = soundNoteId(requestId);
    shownNotes_.insert(id);
    attention_.notify(AttentionNote{id, title, body, std::nullopt});
    if (stillAsked()) {
        attention_.attention(true);
    } else {
        withdraw(id);
    }
}

void DesktopNotes::soundRequestDone(const QString& requestId) {
    withdraw(soundNoteId(requestId));
}

void DesktopNotes::focusGained() {
    shownNotes_.clear();
    attention_.attention(false);
}

std::optional<QString> DesktopNotes::clicked(const QString& id) {
    if (id.startsWith(QLatin1String("saved:"))) {
        const auto folder = savedFolders_.find(id);
        if (folder == savedFolders_.end()) {
            return std::nullopt;
        }
        QString path = folder.value();
        savedFolders_.erase(folder);
        return path;
    }
    shownNotes_.remove(id);
    return std::nullopt;
}

}  // namespace corvane

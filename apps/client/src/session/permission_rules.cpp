#include "session/permission_rules.h"

#include "corvane/json/strict.h"
#include "session/capabilities.h"
#include "session/connection_timing.h"

namespace corvane {

namespace {

const QString kFilesSend = QStringLiteral("files.send");
const QString kFilesReceive = QStringLiteral("files.receive");

QStringList minus(const QStringList& from, const QStringList& taken) {
    QStringList out;
    for (const QString& id : from) {
        if (!taken.contains(id)) {
            out << id;
        }
    }
    return out;
}

// The names of a set as a person reads them, in the set's order; both file directions are one.
QStringList namesOf(const QStringList& ids) {
    const bool bothFileDirections = ids.contains(kFilesSend) && ids.contains(kFilesReceive);
    QStringList names;
    for (const QString& id : ids) {
        QString name;
        if (bothFileDirections && (id == kFilesSend || id == kFilesReceive)) {
            name = QStringLiteral("file transfer");
        } else if (id == QLatin1String("chat")) {
            name = QStringLiteral("chat");
        } else if (id == kFilesSend) {
            name = QStringLiteral("sending files to this desk");
        } else if (id == kFilesReceive) {
            name = QStringLiteral("receiving files from this desk");
        } else if (id == QLatin1String("clipboard.write")) {
            name = QStringLiteral("sending clipboard text");
        } else if (id == QLatin1String("clipboard.read")) {
            name = QStringLiteral("getting clipboard text");
        } else if (id == QLatin1String("audio.listen")) {
            name = QStringLiteral("computer audio");
        }
        if (!name.isEmpty() && !names.contains(name)) {
            names << name;
        }
    }
    return names;
}

// "a", "a and b", "a, b and c".
QString joined(const QStringList& names) {
    if (names.size() < 2) {
        return names.value(0);
    }
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.last();
}

}  // namespace

bool validPermissionHint(const nlohmann::ordered_json& message) {
    if (!message.is_object() || json::number(message, "v") != 1.0 ||
        json::text(message, "type", 64) != std::optional<std::string>("permission")) {
        return false;
    }
    const nlohmann::ordered_json* epoch = json::member(message, "permissionEpoch");
    const std::optional<long long> whole = epoch != nullptr ? wholeNumber(*epoch) : std::nullopt;
    if (!whole || *whole < 0) {
        return false;
    }
    const nlohmann::ordered_json* list = json::member(message, "capabilities");
    if (list == nullptr || !list->is_array() || list->size() > 8) {
        return false;
    }
    for (const nlohmann::ordered_json& entry : *list) {
        if (!entry.is_string()) {
            return false;
        }
        const std::size_t length = json::utf16Length(entry.get_ref<const std::string&>());
        if (length < 1 || length > 64) {
            return false;
        }
    }
    return true;
}

std::optional<QStringList> narrowedByHint(const QStringList& current, long long epoch,
                                          const nlohmann::ordered_json& hint) {
    if (!validPermissionHint(hint) || *wholeNumber(hint.at("permissionEpoch")) < epoch) {
        return std::nullopt;
    }
    QStringList listed;
    for (const nlohmann::ordered_json& entry : hint.at("capabilities")) {
        listed << QString::fromStdString(entry.get<std::string>());
    }
    QStringList kept;
    for (const QString& id : current) {
        if (listed.contains(id)) {
            kept << id;
        }
    }
    if (kept.size() == current.size()) {
        return std::nullopt;
    }
    return kept;
}

std::optional<QString> permissionChangeNotice(const QString& name, const QStringList& previous,
                                              const QStringList& current) {
    const QString trimmed = name.trimmed();
    const QString subject = trimmed.isEmpty() ? QStringLiteral("The host") : trimmed;
    const QStringList removed = minus(previous, current);
    const QStringList added = minus(current, previous);
    QStringList sentences;
    if (removed.contains(kControlCapability)) {
        sentences << subject + QStringLiteral(
                                   " turned off keyboard and mouse control. You can still view the screen.");
    }
    if (added.contains(kControlCapability)) {
        sentences << subject + QStringLiteral(" allowed keyboard and mouse control.");
    }
    if (const QStringList names = namesOf(removed); !names.isEmpty()) {
        sentences << subject + QStringLiteral(" turned off ") + joined(names) + QLatin1Char('.');
    }
    if (const QStringList names = namesOf(added); !names.isEmpty()) {
        sentences << subject + QStringLiteral(" allowed ") + joined(names) + QLatin1Char('.');
    }
    if (sentences.isEmpty()) {
        return std::nullopt;
    }
    return sentences.join(QLatin1Char(' '));
}

QStringList hostPermissionChoices(const QSet<QString>& requested, const QStringList& offered,
                                  bool controlPossible, bool soundPossible) {
    const auto available = [&](const QString& id) { return requested.contains(id) && offered.contains(id); };
    QStringList choices;
    if (available(kControlCapability) && controlPossible) {
        choices << kControlCapability;
    }
    for (const char* id : {"chat", "files.send", "files.receive", "clipboard.write", "clipboard.read"}) {
        if (available(QLatin1String(id))) {
            choices << QLatin1String(id);
        }
    }
    if (soundPossible) {
        choices << QStringLiteral("audio.listen");
    }
    return choices;
}

}  // namespace corvane

#include "close_rule.h"

#include <QVariantMap>

namespace corvane::runner {

namespace {

bool readTrayFlag(const QVariantMap& map, const QString& key, bool fallback) {
    const QVariant value = map.value(key);
    return value.typeId() == QMetaType::Bool ? value.toBool() : fallback;
}

}  // namespace

CloseDecision closeRule(const CloseFlags& flags, bool quitting) {
    if (!flags.keepRunning || quitting) {
        return {};
    }
    return {.withhold = true,
            .sendEndsSession = flags.endOnClose,
            .sendKept = !flags.canHide && !flags.endOnClose};
}

CloseFlags readCloseFlags(const QVariant& arguments, const CloseFlags& current) {
    if (arguments.typeId() != QMetaType::QVariantMap) {
        return current;
    }
    const QVariantMap map = arguments.toMap();
    return {.keepRunning = readTrayFlag(map, QStringLiteral("keepRunning"), false),
            .canHide = readTrayFlag(map, QStringLiteral("canHide"), true),
            .endOnClose = readTrayFlag(map, QStringLiteral("endOnClose"), false)};
}

}  // namespace corvane::runner

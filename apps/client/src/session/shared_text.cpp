#include "session/shared_text.h"

#include <QUuid>

namespace corvane {

bool fitsSharedText(const QString& text) {
    return text.toUtf8().size() <= kMaxSharedTextBytes;
}

QString freshMessageId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

std::string sentAtText(const QDateTime& at) {
    return at.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

}  // namespace corvane

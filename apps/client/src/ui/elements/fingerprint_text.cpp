#include "ui/elements/fingerprint_text.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

#include "locale/language.h"
#include "ui/elements/reader_text.h"

namespace corvane::ui {

namespace {

constexpr QChar kBreak(0x200B);  // zero width space
constexpr qsizetype kGroupsPerLine = 4;

}  // namespace

QString breakableFingerprint(const QString& fingerprint) {
    const QStringList groups = fingerprint.split(QLatin1Char('-'));
    QString shown;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        shown += groups[i];
        if (i + 1 < groups.size()) {
            const bool lineEnds = (i + 1) % kGroupsPerLine == 0;
            shown += QLatin1Char('-') + (lineEnds ? QChar(QLatin1Char('\n')) : kBreak);
        }
    }
    return shown;
}

QString withoutBreaks(QString text) {
    return text.remove(kBreak)
        .remove(QLatin1Char('\n'))
        .remove(QChar::LineSeparator)
        .remove(QChar::ParagraphSeparator);
}

FingerprintText::FingerprintText(const QString& fingerprint, const QString& key, QWidget* parent)
    : QLabel(breakableFingerprint(fingerprint), parent), fingerprint_(fingerprint) {
    setObjectName(key);
    setReaderName(*this, fingerprint);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(18);
    mono.setBold(true);
    setFont(mono);
}

void FingerprintText::copy() {
    const QString selected = withoutBreaks(selectedText());
    QGuiApplication::clipboard()->setText(selected.isEmpty() ? fingerprint_ : selected);
}

void FingerprintText::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void FingerprintText::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    connect(menu.addAction(corvane::tr(QStringLiteral("Copy"))), &QAction::triggered, this,
            &FingerprintText::copy);
    menu.exec(event->globalPos());
}

}  // namespace corvane::ui

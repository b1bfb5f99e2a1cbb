#pragma once
// What a reader would hear of the application for as long as this lives: every accessibility
// event Qt sends, one line each (its kind and where it comes from), instead of sending it to the
// bus. Made while a reader reads, so that the bridge is on.
#include <QAccessible>
#include <QStringList>
#include <QWidget>

namespace corvane::testing {

class HeardEvents {
public:
    HeardEvents() {
        heard_ = &lines_;
        QAccessible::installUpdateHandler(&hear);
    }
    ~HeardEvents() {
        QAccessible::installUpdateHandler(nullptr);
        heard_ = nullptr;
    }
    HeardEvents(const HeardEvents&) = delete;
    HeardEvents& operator=(const HeardEvents&) = delete;

    const QStringList& lines() const { return lines_; }

private:
    static void hear(QAccessibleEvent* event) {
        QString where;
        for (QObject* object = event->object(); object != nullptr; object = object->parent()) {
            const QString name = object->objectName();
            where.prepend(QLatin1Char('/') +
                          (name.isEmpty() ? QString::fromLatin1(object->metaObject()->className()) : name));
        }
        const auto* widget = qobject_cast<QWidget*>(event->object());
        heard_->append(QStringLiteral("event 0x%1 from %2%3")
                           .arg(int(event->type()), 0, 16)
                           .arg(where, widget != nullptr && !widget->isVisible() ? QStringLiteral(" (hidden)")
                                                                                 : QString()));
    }

    static inline QStringList* heard_ = nullptr;
    QStringList lines_;
};

}  // namespace corvane::testing

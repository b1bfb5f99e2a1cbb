#pragma once
// Icons drawn once for each look. The style keeps every icon's scaled pictures in the
// application's pixmap cache under that icon's own key, so an icon made anew on every refresh is a
// new icon each time: a session toolbar refreshed every two seconds would leave pictures of the
// same few icons there for as long as the session lasts. The same look gives back the same icon;
// the cache holds at most `capacity` looks and forgets the oldest first.
#include <QHash>
#include <QIcon>
#include <QString>
#include <cstddef>
#include <deque>
#include <functional>

namespace corvane::ui {

class IconCache {
public:
    explicit IconCache(std::size_t capacity) : capacity_(capacity) {}

    // The icon kept for `look`, or the one `draw` makes for it now.
    QIcon icon(const QString& look, const std::function<QIcon()>& draw);
    std::size_t size() const { return order_.size(); }

private:
    std::size_t capacity_;
    QHash<QString, QIcon> icons_;
    std::deque<QString> order_;  // oldest first
};

// The application's icons, on the UI thread: a few dozen icons in a few colours of two palettes.
IconCache& sharedIcons();

}  // namespace corvane::ui

#include "ui/elements/icon_cache.h"

namespace corvane::ui {

namespace {
constexpr std::size_t kSharedIcons = 512;
}  // namespace

QIcon IconCache::icon(const QString& look, const std::function<QIcon()>& draw) {
    if (const auto found = icons_.constFind(look); found != icons_.constEnd()) {
        return *found;
    }
    QIcon drawn = draw();
    if (capacity_ == 0) {
        return drawn;
    }
    if (order_.size() >= capacity_) {
        icons_.remove(order_.front());
        order_.pop_front();
    }
    icons_.insert(look, drawn);
    order_.push_back(look);
    return drawn;
}

IconCache& sharedIcons() {
    static IconCache icons(kSharedIcons);
    return icons;
}

}  // namespace corvane::ui

#pragma once
// How a screen runs an action that may fail: the shell awaits it and shows its failure to the
// person (in the toolbar's notice line or a snack bar), so a screen never handles errors itself.
#include <QCoroTask>
#include <functional>

namespace corvane::ui {

using RunAction = std::function<void(std::function<QCoro::Task<void>()>)>;

}  // namespace corvane::ui

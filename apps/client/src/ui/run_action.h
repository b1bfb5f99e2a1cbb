#pragma once
// How a screen runs an action that may fail: the shell runs it and shows the failure as its notice.
#include <QCoroTask>
#include <functional>

namespace corvane::ui {

using RunAction = std::function<void(std::function<QCoro::Task<void>()>)>;

}  // namespace corvane::ui

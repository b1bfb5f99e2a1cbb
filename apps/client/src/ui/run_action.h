#pragma once
// How a screen hands a user action that may fail to the main window, which shows the failure.
#include <QCoroTask>
#include <functional>

namespace corvane::ui {

using RunAction = std::function<void(std::function<QCoro::Task<void>()>)>;

}  // namespace corvane::ui

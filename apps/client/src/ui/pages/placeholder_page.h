#pragma once
// A page whose content arrives later: its frame with title and subtitle only.
#include "ui/shell/page_frame.h"

namespace corvane::ui {

PageFrame* devicesPage(QWidget* parent);
PageFrame* historyPage(QWidget* parent);

}  // namespace corvane::ui

#pragma once
// The facts the tab strip reads of one tab's client.
#include "ui/tabs/tab_rules.h"

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

// onScreen: the tab is the one shown, so it carries no question.
TabFacts tabFacts(DeskClient& client, bool hub, bool onScreen);

}  // namespace corvane::ui

#include "refusal.h"

namespace corvane::install_update {

bool reservedStatus(int status) {
    return (status >= static_cast<int>(Refusal::wrongUse) &&
            status <= static_cast<int>(Refusal::cannotPrepare)) ||
           status == 126 || status == 127;
}

}  // namespace corvane::install_update

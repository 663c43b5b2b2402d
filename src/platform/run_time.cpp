#include "run_time.h"

namespace tovanel::platform {

TRunTime &RunTime() {
    static TRunTime runTime;
    return runTime;
}

} // namespace tovanel::platform

/*
 * Runs FcInit on a worker thread that the constructor starts and Wait() joins; a failed start
 * leaves nothing to join.
 */
#include "platform/font_config.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace tovanel::platform {

TFontConfigLoad::TFontConfigLoad() {
    try {
        worker_ = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
    }
}

void TFontConfigLoad::Wait() {
    if (worker_.joinable())
        worker_.join();
}

} // namespace tovanel::platform

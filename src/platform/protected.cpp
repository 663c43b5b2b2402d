/*
 * Looks up the application object on each call and lets it show the exception.
 */
#include "platform/protected.h"

#include "platform/application.h"

namespace tovanel::platform {

bool ReportException(const std::exception &e) {
    TApplication *app = Application();
    if (!app)
        return false;
    app->ShowException(e);
    return true;
}

} // namespace tovanel::platform

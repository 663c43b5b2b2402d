// The protected region every event of the platform runs in.
#pragma once

#include <exception>

namespace tovanel::platform {

// Shows e by the application object's default error reporting (TApplication::ShowException).
// False, showing nothing, when there is no application object.
bool ReportException(const std::exception &e);

// Raises one event: runs the program's handler as the handling of one
// message, so that an exception it throws is shown by the default error
// reporting and goes no further. Forms and controls raise every event and
// run every check of their own through this, right where Qt calls them:
// Qt's widget code is built without exception support, and an exception
// unwinding through it would skip its clean-ups. Without an application
// object the exception goes on.
// Example: Protected([&] { emit OnClick(this); });
template <class F>
void Protected(F &&handler) {
    try {
        handler();
    } catch (const std::exception &e) {
        if (!ReportException(e))
            throw;
    }
}

} // namespace tovanel::platform

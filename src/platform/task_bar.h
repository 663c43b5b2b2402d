// Secondary windows stay off the task bar, so that the program has one entry.
#pragma once

class QWidget;

namespace tovanel::platform {

// Asks the window manager to leave Window off the task bar
// (X11: _NET_WM_STATE_SKIP_TASKBAR). Call before each showing: the window
// manager forgets the request when the window is hidden. Elsewhere a no-op.
void KeepOffTaskBar(QWidget &window);

} // namespace tovanel::platform

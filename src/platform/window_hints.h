// What the program asks of the window manager for its secondary windows: one
// task-bar entry for the whole program, and a dialog's frame for a form whose
// layout says bsDialog. X11 only; elsewhere these do nothing.
#pragma once

class QWidget;

namespace tovanel::platform {

// Asks the window manager to leave Window off the task bar
// (X11: _NET_WM_STATE_SKIP_TASKBAR). Call before each showing: the window
// manager forgets the request when the window is hidden.
void KeepOffTaskBar(QWidget &window);

// Asks for a dialog's frame: a caption with Move and Close, no minimising,
// maximising or resizing (X11: _NET_WM_WINDOW_TYPE_DIALOG and Motif hints of
// those functions and decorations). The window keeps no window group, so that
// window managers that stack a dialog above the rest of its group (openbox)
// leave it beside the program's other windows, as a window that is transient
// for none of them. Call before each showing, after the window's flags are set.
void AskForDialogFrame(QWidget &window);

} // namespace tovanel::platform

// What the program asks of the window manager for its secondary windows (one
// task-bar entry for the whole program, a dialog's frame for a form whose
// layout says bsDialog), and what it learns from it: the frame around a
// window. X11 only; elsewhere the requests do nothing.
#pragma once

#include <QMargins>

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

// The frame the window manager has put around Window, or null while it is not
// known. On X11 it is what the window manager announces (_NET_FRAME_EXTENTS):
// Qt measures the window tree when nothing is announced yet, and while the
// window manager is still building the frame that gives sides of a frame that
// is not there (openbox: 0, 0, 2, 25, or -407 on the right). Without such a
// window manager, and elsewhere, Qt's measure, when no side is negative.
QMargins WindowFrame(QWidget &window);

} // namespace tovanel::platform

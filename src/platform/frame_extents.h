// The frame a window manager puts around a top-level window, known before
// the window is first mapped, so that a form can be placed by its outer size
// once, instead of moving (and painting again) when the frame appears.
#pragma once

#include <QMargins>

#include <cstdint>
#include <optional>

class QWidget;

namespace tovanel::platform {

// One question to the window manager (X11: _NET_REQUEST_FRAME_EXTENTS,
// answered in the window's _NET_FRAME_EXTENTS): asked early, answered in the
// meantime, read when the form is about to be shown.
class TFrameExtents {
public:
    // Asks for the frame window will get. Call before the window is mapped,
    // once its flags and size limits are set: the frame depends on them.
    // Creates the native window. Elsewhere than on X11, or with a window
    // manager that does not offer it, asks nothing.
    void Ask(QWidget &window);

    // The answer, waited for a short while if it is not there yet (asked
    // first if the window has not been asked about, or has a new native window
    // since). nullopt when there is none in time.
    // Example: openbox with its default theme gives a normal window QMargins(1, 20, 1, 5) (left, top, right, bottom).
    std::optional<QMargins> Answer(QWidget &window);

private:
    std::uintptr_t asked_ = 0;   // the native window asked about
    std::uint32_t property_ = 0; // the atom the answer comes in
};

} // namespace tovanel::platform

// What a control learns of the form it sits in. A form loads its layout, sets
// the layout's fonts and scales it to the screen before any control may fit
// itself to its text; then it sends every control of the layout one
// LayoutLoadedEvent(). Controls that do not fit themselves ignore it.
#pragma once

#include <QEvent>

class QWidget;

namespace tovanel::platform {

// The type of the notice, the same for every form and control.
QEvent::Type LayoutLoadedEvent();

// Whether control sits in a form that is still loading its layout.
bool LayoutLoading(const QWidget *control);

} // namespace tovanel::platform

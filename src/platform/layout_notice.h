// What a control learns of the form it sits in. A form loads its layout, sets
// the layout's fonts and scales it to the screen before any control may fit
// itself to its text or lay it out; then it sends every control of the layout
// one LayoutLoadedEvent(): at once, or, for a form created hidden while the
// program starts up, at its first showing or once the main form's first frame
// is up (TForm::FinishLoading). Controls that do not fit themselves ignore it.
#pragma once

#include <QEvent>

class QWidget;

namespace tovanel::platform {

// The type of the notice, the same for every form and control.
QEvent::Type LayoutLoadedEvent();

// Whether control sits in a form that is still loading its layout, or has not
// sent the notice yet.
bool LayoutLoading(const QWidget *control);

} // namespace tovanel::platform

/*
 * Hands out one event type, registered on first use, and treats a window that is no TForm as
 * loaded.
 */
#include "platform/layout_notice.h"

#include "platform/form.h"

namespace tovanel::platform {

QEvent::Type LayoutLoadedEvent() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool LayoutLoading(const QWidget *control) {
    const auto *form = qobject_cast<const TForm *>(control->window());
    return form && form->Loading();
}

} // namespace tovanel::platform

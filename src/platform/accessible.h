// What assistive technology (a screen reader, a braille display) is told of the
// platform's forms and controls. Qt makes an interface through the factories
// when one is asked for: by assistive technology, and by Qt's own change
// notices, which Qt 6.4 resolves even while none is active. Making one does no
// work; this layer sends its own notices only while assistive technology is
// active. Each control's .cpp says what its interface tells.
//
// A control that a label's FocusControl names is labelled by that label and,
// without an accessibleName of its own, takes the label's caption as its name.
#pragma once

#include <QAccessibleWidget>
#include <QList>

namespace tovanel::platform {

class TLabel;

// Has Qt make Make(control)'s interface for every Control, and for a class
// derived from it that has none of its own. Each control calls it when
// constructed, for its own class: the first time installs the factory, later
// ones cost a test.
// Example: RegisterAccessible<TImage, NewImageAccessible>();
template <class Control, QAccessibleInterface *(*Make)(Control *)>
void RegisterAccessible() {
    static const bool installed = (QAccessible::installFactory([](const QString &className, QObject *object) {
                                       return className == QLatin1String(Control::staticMetaObject.className())
                                                  ? Make(static_cast<Control *>(object))
                                                  : nullptr;
                                   }),
                                   true);
    (void)installed;
}

// Says message to a screen reader as a notification of window's, once: Qt 6.4
// has no announcement, and its bridge sends a changed description without the
// text; a notification coming into view is what Orca speaks by itself. The
// message already shown is not said again; an empty one takes it away, so
// that the next is said even if it is the same.
void Announce(QWidget *window, const QString &message);

// The labels of the control's form whose FocusControl names control.
QList<TLabel *> LabelsOf(const QWidget *control);

// A platform control's interface: named by the layout or by its label, and
// labelled by every label whose FocusControl names it.
class TControlAccessible : public QAccessibleWidget {
public:
    TControlAccessible(QWidget *control, QAccessible::Role role);
    QString text(QAccessible::Text t) const override;
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation match) const override;
};

} // namespace tovanel::platform

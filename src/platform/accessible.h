// What assistive technology (a screen reader, a braille display) is told of the
// platform's forms and controls. Qt makes an interface through the factory when
// one is asked for: by assistive technology, and by Qt's own change notices,
// which Qt 6.4 resolves even while none is active. Making one does no work; this
// layer sends its own notices only while assistive technology is active.
//
//   TForm      a frame named by its caption; a dialog with BorderStyle bsDialog
//   TLabel     static text named by its caption; the label of its FocusControl
//   TImage     a picture named by the layout's accessibleName
//   TBitBtn    a push button named by its caption; a bkOK one is the default button
//   TPanel     a panel named by the layout's accessibleName, else by its label
//   TMaskEdit  an editable text (mask_edit_accessible.h)
//
// A control that a label's FocusControl names is labelled by that label and,
// without an accessibleName of its own, takes the label's caption as its name.
#pragma once

#include <QAccessibleWidget>
#include <QList>

namespace tovanel::platform {

class TLabel;

// Installs the one factory for every platform class, at the first call; each
// control calls it when constructed, which after the first time costs a test.
void InstallAccessibleFactory();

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

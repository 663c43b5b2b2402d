/*
 * Finds the labels that point at a control by matching their FocusControl against its object name,
 * searching from its top-level window down, and gives assistive technology the caption and
 * relations from that match, looked up afresh on each query.
 */
#include "platform/accessible.h"

#include "platform/label.h"

#include <QAccessible>

namespace tovanel::platform {

QList<TLabel *> LabelsOf(const QWidget *control) {
    QList<TLabel *> labels;
    // An unnamed control would otherwise match every label whose FocusControl is empty.
    if (control->objectName().isEmpty())
        return labels;
    for (TLabel *label : control->window()->findChildren<TLabel *>())
        if (label->FocusControl() == control->objectName())
            labels.append(label);
    return labels;
}

TControlAccessible::TControlAccessible(QWidget *control, QAccessible::Role role) : QAccessibleWidget(control, role) {}

QString TControlAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
        const QList<TLabel *> labels = LabelsOf(widget());
        // With several matching labels the first found gives the name, while relations() reports
        // them all.
        if (!labels.isEmpty())
            return labels.first()->Caption();
    }
    return QAccessibleWidget::text(t);
}

QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
TControlAccessible::relations(QAccessible::Relation match) const {
    auto result = QAccessibleWidget::relations(match);
    if (match & QAccessible::Label)
        for (TLabel *label : LabelsOf(widget()))
            if (QAccessibleInterface *labelling = QAccessible::queryAccessibleInterface(label))
                result.append({labelling, QAccessible::Label});
    return result;
}

} // namespace tovanel::platform

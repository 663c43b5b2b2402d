/*
 * Gives assistive technology the spoken messages, names and label relations of forms and their
 * controls. A message is the accessible name of one hidden-then-shown child widget per window,
 * which a factory presents as a notification. Controls find their labels by comparing objectName
 * with each label's FocusControl, and both the fallback name and the relations rest on that
 * search.
 */
#include "platform/accessible.h"

#include "platform/label.h"

#include <QAccessible>

namespace tovanel::platform {

namespace {

// Named as Qt names its own inner widgets, which the forms leave out of their controls.
constexpr auto AnnouncementName = "qt_announcement";

QAccessibleInterface *NewAnnouncementAccessible(const QString &className, QObject *object) {
    // Qt asks with each class name up the object's inheritance, so other widgets can arrive here
    // as QWidget too; nullptr leaves them to Qt's other factories.
    return className == QLatin1String("QWidget") && object->objectName() == QLatin1String(AnnouncementName)
               ? new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification)
               : nullptr;
}

} // namespace

void Announce(QWidget *window, const QString &message) {
    static const bool installed = (QAccessible::installFactory(NewAnnouncementAccessible), true);
    (void)installed;
    auto *notification = window->findChild<QWidget *>(QLatin1String(AnnouncementName), Qt::FindDirectChildrenOnly);
    if (!notification) {
        if (message.isEmpty())
            return;
        // No size: nothing to see, only to hear.
        notification = new QWidget(window);
        notification->setObjectName(QLatin1String(AnnouncementName));
        notification->setGeometry(0, 0, 0, 0);
    } else if (notification->isVisible() && notification->accessibleName() == message) {
        return;
    }
    // Showing a widget already visible does nothing, so it is hidden first for the new message to
    // come into view.
    notification->hide();
    notification->setAccessibleName(message);
    if (!message.isEmpty())
        notification->show();
}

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
    // With several labels the first one found gives the name, while relations lists them all.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
        const QList<TLabel *> labels = LabelsOf(widget());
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

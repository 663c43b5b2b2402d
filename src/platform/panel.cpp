/*
 * Draws the panel's bevels from the outside in, over a background that Qt fills with the button
 * colour beforehand. The setters store a style and ask for a repaint.
 */
#include "platform/panel.h"

#include "platform/accessible.h"

#include <QPainter>
#include <qdrawutil.h>

namespace tovanel::platform {

namespace {

// A panel named by the layout's accessibleName, else by its label.
QAccessibleInterface *NewPanelAccessible(TPanel *panel) { return new TControlAccessible(panel, QAccessible::Grouping); }

} // namespace

TPanel::TPanel(QWidget *parent) : QWidget(parent) {
    RegisterAccessible<TPanel, NewPanelAccessible>();
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
}

void TPanel::setBevelOuter(TBevelCut value) {
    bevelOuter_ = value;
    update();
}

void TPanel::setBevelInner(TBevelCut value) {
    bevelInner_ = value;
    update();
}

void TPanel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    QRect edge = rect();
    for (TBevelCut bevel : {bevelOuter_, bevelInner_}) {
        // An absent bevel takes no room: with the outer one bvNone, the inner one is drawn at the
        // widget's edge.
        if (bevel == bvNone)
            continue;
        qDrawShadePanel(&painter, edge, palette(), bevel == bvLowered, 1);
        edge.adjust(1, 1, -1, -1);
    }
}

} // namespace tovanel::platform

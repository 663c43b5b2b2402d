#include "platform/panel.h"

#include <QPainter>
#include <qdrawutil.h>

namespace tovanel::platform {

TPanel::TPanel(QWidget *parent) : QWidget(parent)
{
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
}

void TPanel::setBevelOuter(TBevelCut Value)
{
    FBevelOuter = Value;
    update();
}

void TPanel::setBevelInner(TBevelCut Value)
{
    FBevelInner = Value;
    update();
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter Painter(this);
    QRect Edge = rect();
    for (TBevelCut Bevel : {FBevelOuter, FBevelInner}) {
        if (Bevel == bvNone)
            continue;
        qDrawShadePanel(&Painter, Edge, palette(), Bevel == bvLowered, 1);
        Edge.adjust(1, 1, -1, -1);
    }
}

} // namespace tovanel::platform

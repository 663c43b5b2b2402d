#include "platform/image.h"

#include "platform/application.h"

#include <QMouseEvent>
#include <QPainter>

namespace tovanel::platform {

TImage::TImage(QWidget *parent) : QWidget(parent) {}

void TImage::setPicture(const QPixmap &Value)
{
    FPicture = Value;
    FIcon = QIcon();
    update();
}

void TImage::setIcon(const QIcon &Value)
{
    FIcon = Value;
    FPicture = QPixmap();
    update();
}

void TImage::setStretch(bool Value)
{
    FStretch = Value;
    update();
}

void TImage::paintEvent(QPaintEvent *)
{
    QPainter Painter(this);
    if (!FIcon.isNull()) {
        FIcon.paint(&Painter, QRect(0, 0, IconSize, IconSize));
    } else if (FStretch) {
        // Smooth scaling keeps a shrunken logo's lettering readable.
        Painter.setRenderHint(QPainter::SmoothPixmapTransform);
        Painter.drawPixmap(rect(), FPicture);
    } else {
        Painter.drawPixmap(0, 0, FPicture);
    }
}

void TImage::mouseDoubleClickEvent(QMouseEvent *Event)
{
    if (Event->button() == Qt::LeftButton)
        Protected([this] { emit OnDblClick(this); });
}

} // namespace tovanel::platform

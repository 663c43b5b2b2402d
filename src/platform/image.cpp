/*
 * Decodes PNG files and paints a bitmap or an icon in a widget, where the setters only store the
 * picture and request a repaint, and paintEvent tests the icon first, so a bitmap shows only while
 * the icon is null.
 */
#include "platform/image.h"

#include "platform/accessible.h"
#include "platform/protected.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

namespace tovanel::platform {

namespace {

// A picture named by the layout's accessibleName.
QAccessibleInterface *NewImageAccessible(TImage *image) { return new TControlAccessible(image, QAccessible::Graphic); }

} // namespace

QPixmap PngPicture(const char *fileName) {
    QImageReader reader(QString::fromUtf8(fileName), "png");
    // Holds the reader to the PNG format: a file with other content gives a null image, and so a
    // null pixmap.
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

TImage::TImage(QWidget *parent) : QWidget(parent) { RegisterAccessible<TImage, NewImageAccessible>(); }

void TImage::setPicture(const QPixmap &value) {
    picture_ = value;
    icon_ = QIcon();
    update();
}

void TImage::setIcon(const QIcon &value) {
    icon_ = value;
    picture_ = QPixmap();
    update();
}

void TImage::setStretch(bool value) {
    stretch_ = value;
    update();
}

void TImage::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (!icon_.isNull()) {
        icon_.paint(&painter, QRect(0, 0, IconSize, IconSize));
    } else if (stretch_) {
        // Smooth scaling keeps a shrunken logo's lettering readable.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), picture_);
    } else {
        painter.drawPixmap(0, 0, picture_);
    }
}

void TImage::mouseDoubleClickEvent(QMouseEvent *event) {
    // Double clicks of other buttons end here without a signal.
    if (event->button() == Qt::LeftButton)
        Protected([this] { emit OnDblClick(this); });
}

} // namespace tovanel::platform

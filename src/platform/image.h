// TImage: a picture that takes no focus. A bitmap (Picture) is drawn at the
// top left, or scaled to fill the control when Stretch is on; an icon (Icon)
// is always drawn at its own 32 x 32 at the top left, whatever Stretch says.
// Outside the picture the parent shows through.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QWidget>

namespace tovanel::platform {

// A PNG picture by its file name, read by Qt's own PNG reader: loading by file
// name alone has Qt load every image format plugin to ask whether it knows the
// file. The layouts name this as their pixmap function, so that uic reads
// their pictures with it (Designer still shows them from the resource file).
// Example: PngPicture(":/app/banner.png").size() == QSize(295, 145); a null pixmap when unreadable.
QPixmap PngPicture(const char *fileName);

class TImage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QPixmap Picture READ Picture WRITE setPicture)
    Q_PROPERTY(QIcon Icon READ Icon WRITE setIcon)
    Q_PROPERTY(bool Stretch READ Stretch WRITE setStretch)

public:
    static constexpr int IconSize = 32;

    explicit TImage(QWidget *parent = nullptr);

    // The image holds a bitmap or an icon, never both: setting one clears the other.
    QPixmap Picture() const { return picture_; }
    void setPicture(const QPixmap &value);
    QIcon Icon() const { return icon_; }
    void setIcon(const QIcon &value);
    bool Stretch() const { return stretch_; }
    void setStretch(bool value);

signals:
    void OnDblClick(QObject *sender); // left button only

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QPixmap picture_;
    QIcon icon_;
    bool stretch_ = false;
};

} // namespace tovanel::platform

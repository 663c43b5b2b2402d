// TLabel: a transparent caption that takes no focus. With AutoSize (the
// default) it sizes itself to its text, keeping its left and top edges; with
// WordWrap the text is broken at spaces into lines no wider than the label
// (a single word wider than that stays whole), and the label takes the width
// of its longest line and the height of all its lines. In a form that is
// still loading its layout it keeps the bounds the layout gives it, and fits
// itself on the form's notice that its fonts and scaling are final, so that wrapped
// text breaks within the layout's width, not within one fitted to an earlier font.
// FocusControl names the control of the same form that the label labels, for
// assistive technology (platform/accessible.h); it changes nothing on the screen.
#pragma once

#include <QStringList>
#include <QWidget>

namespace tovanel::platform {

class TLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE setWordWrap)
    Q_PROPERTY(QString FocusControl READ FocusControl WRITE setFocusControl)

public:
    explicit TLabel(QWidget *parent = nullptr);

    QString Caption() const { return caption_; }
    void setCaption(const QString &value);
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool value);
    bool WordWrap() const { return wordWrap_; }
    void setWordWrap(bool value);
    // The object name of the labelled control; empty for none.
    QString FocusControl() const { return focusControl_; }
    void setFocusControl(const QString &value) { focusControl_ = value; }

    // The lines the caption is drawn in at the current width.
    // Example: "one two three" wrapped in the width of "one two" gives {"one two", "three"}.
    QStringList Lines() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void AdjustBounds();

    QString caption_;
    QString focusControl_;
    bool autoSize_ = true;
    bool wordWrap_ = false;
};

} // namespace tovanel::platform

// TLabel: a transparent caption that takes no focus. With AutoSize (the
// default) it sizes itself to its text, keeping its left and top edges; with
// WordWrap the text is broken at spaces into lines no wider than the label
// (a single word wider than that stays whole), and the label takes the width
// of its longest line and the height of all its lines. In a form that is
// still loading its layout it keeps the bounds the layout gives it, and fits
// itself once its font and the form's scaling are final, so that wrapped
// text breaks within the layout's width, not within one fitted to an earlier font.
#pragma once

#include <QStringList>
#include <QWidget>

namespace tovanel::platform {

class TLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE setWordWrap)

public:
    explicit TLabel(QWidget *parent = nullptr);

    QString Caption() const { return FCaption; }
    void setCaption(const QString &Value);
    bool AutoSize() const { return FAutoSize; }
    void setAutoSize(bool Value);
    bool WordWrap() const { return FWordWrap; }
    void setWordWrap(bool Value);

    // The lines the caption is drawn in at the current width.
    // Example: "one two three" wrapped in the width of "one two" gives {"one two", "three"}.
    QStringList Lines() const;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void changeEvent(QEvent *Event) override;

private:
    friend class TForm;
    // Called by its form when the layout has been loaded.
    void Loaded() { AdjustBounds(); }
    void AdjustBounds();

    QString FCaption;
    bool FAutoSize = true;
    bool FWordWrap = false;
};

} // namespace tovanel::platform

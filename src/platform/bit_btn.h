// TBitBtn: a push button with a glyph left of its caption. Its Kind gives the
// caption, the glyph and the button's own part:
//   bkOK     "OK", the tick; the default button: Enter anywhere in its window
//            (no Shift, Ctrl or Alt) presses it. Escape does nothing.
//   bkClose  "&Close" (Alt+C), the door; pressing it closes its window.
// Pressed by a left click, by Space or Enter while focused, or by its access
// key. OnClick comes first, then the kind's own part. A push button for the
// look and for Designer, it keeps out of a dialog's default-button handling
// (autoDefault off): which button Enter presses is the Kind's to say.
// Margin: pixels from the left edge to the glyph; -1 centres glyph and caption
// as a group. Spacing: pixels from glyph to caption; -1 centres the caption in
// the width right of the glyph.
#pragma once

#include <QPixmap>
#include <QPushButton>

class QShortcut;

namespace tovanel::platform {

class TBitBtn : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(TBitBtnKind Kind READ Kind WRITE setKind)
    Q_PROPERTY(int Margin READ Margin WRITE setMargin)
    Q_PROPERTY(int Spacing READ Spacing WRITE setSpacing)

public:
    enum TBitBtnKind { bkCustom, bkOK, bkClose };
    Q_ENUM(TBitBtnKind)

    explicit TBitBtn(QWidget *parent = nullptr);

    TBitBtnKind Kind() const { return kind_; }
    void setKind(TBitBtnKind value);
    int Margin() const { return margin_; }
    void setMargin(int value);
    int Spacing() const { return spacing_; }
    void setSpacing(int value);

    bool Default() const { return kind_ == bkOK; }

    // The glyph for the state the button is in (null for bkCustom).
    QPixmap Glyph() const;

signals:
    void OnClick(QObject *sender);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Click();

    TBitBtnKind kind_ = bkCustom;
    int margin_ = -1;
    int spacing_ = 4;
    QPixmap glyph_;
    QPixmap disabledGlyph_;
    QShortcut *defaultKeys_ = nullptr; // Enter in the window, while the default button
};

} // namespace tovanel::platform

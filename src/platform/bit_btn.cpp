/*
 * Gives a push button a kind that sets its caption, glyphs and default role, and paints it from
 * its own layout. Mouse, access key, Enter, the window-wide default shortcut and assistive
 * technology all end in Qt's clicked signal, which the constructor connects to Click, so handlers
 * and the closing of the window run the same way for each. setKind must have run before a glyph or
 * the default shortcut exists. Painting reads kind, margin and spacing anew each time, so their
 * setters only store the value and ask for a repaint.
 */
#include "platform/bit_btn.h"

#include "platform/accessible.h"
#include "platform/image.h"
#include "platform/protected.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QShortcut>
#include <QShortcutEvent>
#include <QStyleOptionButton>

// The glyphs live in this library; naming the resource's initialiser keeps
// the linker from dropping it. It must be called outside any namespace.
static void InitGlyphResources() {
    // The static's initialiser runs once, with the first button constructed; later calls do
    // nothing.
    static const bool done = [] {
        Q_INIT_RESOURCE(platform);
        return true;
    }();
    (void)done;
}

namespace tovanel::platform {

namespace {

bool IsEnter(const QKeyEvent *event) {
    // Enter on the numeric keypad carries KeypadModifier, so that one is masked out; Shift+Enter
    // or Ctrl+Enter still fails the test.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::NoModifier;
}

// A push button as Qt's own, with the kind's part: a bkOK button is announced
// as the default button (Enter anywhere in its window presses it).
class TBitBtnAccessible : public QAccessibleWidget {
public:
    explicit TBitBtnAccessible(TBitBtn *button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        // The caption is read without its access key marks. "&&" stands for a real ampersand, so
        // it is parked as \x01 while the single ones are removed: "&Cut && Paste" becomes "Cut &&
        // Paste" less its marks, that is "Cut & Paste". text() returns a copy, so the button's
        // caption stays as it was.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return Button()
                ->text()
                .replace(QLatin1String("&&"), QLatin1String("\x01"))
                .remove(u'&')
                .replace(u'\x01', u'&');
        if (t == QAccessible::Accelerator)
            return QKeySequence::mnemonic(Button()->text()).toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.defaultButton = Button()->Default();
        s.pressed = Button()->isDown();
        return s;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // A disabled button offers no press, and doAction tests again because the button may have
        // been disabled since the names were read.
        if (widget()->isEnabled())
            names.prepend(pressAction());
        return names;
    }
    void doAction(const QString &actionName) override {
        if (actionName == pressAction() && widget()->isEnabled())
            Button()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }
    QStringList keyBindingsForAction(const QString &actionName) const override {
        if (actionName == pressAction() && !text(QAccessible::Accelerator).isEmpty())
            return {text(QAccessible::Accelerator)};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

private:
    TBitBtn *Button() const { return static_cast<TBitBtn *>(widget()); }
};

QAccessibleInterface *NewBitBtnAccessible(TBitBtn *button) { return new TBitBtnAccessible(button); }

} // namespace

TBitBtn::TBitBtn(QWidget *parent) : QPushButton(parent) {
    InitGlyphResources();
    RegisterAccessible<TBitBtn, NewBitBtnAccessible>();
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, &TBitBtn::Click);
}

void TBitBtn::setKind(TBitBtnKind value) {
    kind_ = value;
    switch (kind_) {
    // Only the glyphs are cleared; the caption stays, unlike the other kinds, which replace it.
    case bkCustom: glyph_ = disabledGlyph_ = QPixmap(); break;
    case bkOK:
        setText(QStringLiteral("OK"));
        glyph_ = PngPicture(":/platform/BBOK.png");
        disabledGlyph_ = PngPicture(":/platform/BBOK-disabled.png");
        break;
    case bkClose:
        setText(QStringLiteral("&Close"));
        glyph_ = PngPicture(":/platform/BBCLOSE.png");
        disabledGlyph_ = PngPicture(":/platform/BBCLOSE-disabled.png");
        break;
    }
    // Setting bkOK twice keeps the one shortcut: a second on the same keys would make Enter
    // ambiguous and neither would fire. Leaving bkOK deletes it, so Enter no longer presses this
    // button.
    if (Default() && !defaultKeys_) {
        defaultKeys_ = new QShortcut(this);
        defaultKeys_->setKeys({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
        defaultKeys_->setContext(Qt::WindowShortcut);
        connect(defaultKeys_, &QShortcut::activated, this, &QAbstractButton::click);
    } else if (!Default() && defaultKeys_) {
        delete defaultKeys_;
        defaultKeys_ = nullptr;
    }
    update();
}

void TBitBtn::setMargin(int value) {
    margin_ = value;
    update();
}

void TBitBtn::setSpacing(int value) {
    spacing_ = value;
    update();
}

QPixmap TBitBtn::Glyph() const { return isEnabled() ? glyph_ : disabledGlyph_; }

void TBitBtn::Click() {
    // The handlers run before the window is asked to close, and kind_ is read after them, so a
    // handler that changes the kind decides whether the close follows.
    Protected([this] { emit OnClick(this); });
    if (kind_ == bkClose)
        window()->close();
}

bool TBitBtn::event(QEvent *event) {
    // The access key presses at once, without moving the focus.
    if (event->type() == QEvent::Shortcut) {
        // Qt marks the event ambiguous when several shortcuts in reach share the key. It is then
        // consumed without pressing anything.
        if (!static_cast<QShortcutEvent *>(event)->isAmbiguous())
            click();
        return true;
    }
    // Enter on a focused button is that button's, not the default button's.
    if (event->type() == QEvent::ShortcutOverride && IsEnter(static_cast<QKeyEvent *>(event))) {
        // Accepting the override makes Qt deliver Enter as an ordinary key press, which
        // keyPressEvent turns into a click. Left unaccepted, it would trigger the window's default
        // shortcut instead.
        event->accept();
        return true;
    }
    return QPushButton::event(event);
}

void TBitBtn::keyPressEvent(QKeyEvent *event) {
    if (IsEnter(event)) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void TBitBtn::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.features = Default() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    // Only the bevel is drawn by the style; its full button drawing would also place the caption,
    // which is positioned below.
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    if (hasFocus()) { // under the glyph, which a small margin puts across it
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }

    const QPixmap shown = Glyph();
    // Layout is in logical pixels: a 36-pixel glyph with a device pixel ratio of 2 counts as 18.
    const QSize glyphSize = shown.isNull() ? QSize(0, 0) : shown.deviceIndependentSize().toSize();
    const int textWidth = fontMetrics().size(Qt::TextShowMnemonic, text()).width();
    const int textHeight = fontMetrics().height();
    // With the glyph or the caption missing there is nothing to separate, so the one that is left
    // gets centred without an offset.
    const int gap = glyphSize.isEmpty() || text().isEmpty() ? 0 : spacing_;

    int glyphLeft;
    int between;
    if (margin_ < 0 && spacing_ < 0) { // glyph, caption and the gaps around them spread evenly
        // Width 100, glyph 18 and caption 40 leave 42, so 14 goes before, between and after: glyph
        // at 14, caption at 46.
        glyphLeft = between = (width() - glyphSize.width() - textWidth) / 3;
    } else if (margin_ < 0) {
        between = gap;
        // Glyph, gap and caption are centred as one block: with the same sizes and a spacing of 4
        // the glyph starts at 19 and the caption at 41.
        glyphLeft = (width() - glyphSize.width() - between - textWidth) / 2;
    } else if (spacing_ < 0) {
        glyphLeft = margin_;
        // The glyph stays at the margin and the caption is centred in what remains: a margin of 4
        // leaves 38, so 19 lies on either side of the caption.
        between = (width() - margin_ - glyphSize.width() - textWidth) / 2;
    } else {
        glyphLeft = margin_;
        between = gap;
    }
    int shiftX = 0;
    int shiftY = 0;
    if (isDown()) {
        // Glyph and caption move by the same style offsets while the button is down, so the
        // contents follow the sunken bevel as one.
        shiftX = style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this);
        shiftY = style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this);
    }
    if (!shown.isNull())
        painter.drawPixmap(glyphLeft + shiftX, (height() - glyphSize.height()) / 2 + shiftY, shown);
    const QRect textRect(glyphLeft + glyphSize.width() + between + shiftX, (height() - textHeight) / 2 + shiftY,
                         textWidth, textHeight);
    style()->drawItemText(&painter, textRect, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), text(),
                          QPalette::ButtonText);
}

} // namespace tovanel::platform

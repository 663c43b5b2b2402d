#include "platform/bit_btn.h"

#include "platform/application.h"

#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>
#include <QShortcutEvent>
#include <QStyleOptionButton>

// The glyphs live in this library; naming the resource's initialiser keeps
// the linker from dropping it. It must be called outside any namespace.
static void InitGlyphResources()
{
    static const bool Done = [] {
        Q_INIT_RESOURCE(platform);
        return true;
    }();
    (void)Done;
}

namespace tovanel::platform {

namespace {

bool IsEnter(const QKeyEvent *Event)
{
    const Qt::KeyboardModifiers Mods = Event->modifiers() & ~Qt::KeypadModifier;
    return (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) &&
           Mods == Qt::NoModifier;
}

} // namespace

TBitBtn::TBitBtn(QWidget *parent) : QPushButton(parent)
{
    InitGlyphResources();
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, &TBitBtn::Click);
}

void TBitBtn::setKind(TBitBtnKind Value)
{
    FKind = Value;
    switch (FKind) {
    case bkCustom:
        FGlyph = FDisabledGlyph = QPixmap();
        break;
    case bkOK:
        setText(QStringLiteral("OK"));
        FGlyph.load(QStringLiteral(":/platform/BBOK.png"));
        FDisabledGlyph.load(QStringLiteral(":/platform/BBOK-disabled.png"));
        break;
    case bkClose:
        setText(QStringLiteral("&Close"));
        FGlyph.load(QStringLiteral(":/platform/BBCLOSE.png"));
        FDisabledGlyph.load(QStringLiteral(":/platform/BBCLOSE-disabled.png"));
        break;
    }
    if (Default() && !FDefaultKeys) {
        FDefaultKeys = new QShortcut(this);
        FDefaultKeys->setKeys({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
        FDefaultKeys->setContext(Qt::WindowShortcut);
        connect(FDefaultKeys, &QShortcut::activated, this, &QAbstractButton::click);
    } else if (!Default() && FDefaultKeys) {
        delete FDefaultKeys;
        FDefaultKeys = nullptr;
    }
    update();
}

void TBitBtn::setMargin(int Value)
{
    FMargin = Value;
    update();
}

void TBitBtn::setSpacing(int Value)
{
    FSpacing = Value;
    update();
}

QPixmap TBitBtn::Glyph() const
{
    return isEnabled() ? FGlyph : FDisabledGlyph;
}

void TBitBtn::Click()
{
    Protected([this] { emit OnClick(this); });
    if (FKind == bkClose)
        window()->close();
}

bool TBitBtn::event(QEvent *Event)
{
    // The access key presses at once, without moving the focus.
    if (Event->type() == QEvent::Shortcut) {
        if (!static_cast<QShortcutEvent *>(Event)->isAmbiguous())
            click();
        return true;
    }
    // Enter on a focused button is that button's, not the default button's.
    if (Event->type() == QEvent::ShortcutOverride && IsEnter(static_cast<QKeyEvent *>(Event))) {
        Event->accept();
        return true;
    }
    return QPushButton::event(Event);
}

void TBitBtn::keyPressEvent(QKeyEvent *Event)
{
    if (IsEnter(Event)) {
        click();
        return;
    }
    QPushButton::keyPressEvent(Event);
}

void TBitBtn::paintEvent(QPaintEvent *)
{
    QPainter Painter(this);
    QStyleOptionButton Option;
    Option.initFrom(this);
    Option.features = Default() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
    Option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &Option, &Painter, this);
    if (hasFocus()) { // under the glyph, which a small margin puts across it
        QStyleOptionFocusRect Focus;
        Focus.initFrom(this);
        Focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &Option, this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &Focus, &Painter, this);
    }

    const QPixmap Shown = Glyph();
    const QSize GlyphSize = Shown.isNull() ? QSize(0, 0) : Shown.deviceIndependentSize().toSize();
    const int TextWidth = fontMetrics().size(Qt::TextShowMnemonic, text()).width();
    const int TextHeight = fontMetrics().height();
    const int Gap = GlyphSize.isEmpty() || text().isEmpty() ? 0 : FSpacing;

    int GlyphLeft;
    int Between;
    if (FMargin < 0 && FSpacing < 0) { // glyph, caption and the gaps around them spread evenly
        GlyphLeft = Between = (width() - GlyphSize.width() - TextWidth) / 3;
    } else if (FMargin < 0) {
        Between = Gap;
        GlyphLeft = (width() - GlyphSize.width() - Between - TextWidth) / 2;
    } else if (FSpacing < 0) {
        GlyphLeft = FMargin;
        Between = (width() - FMargin - GlyphSize.width() - TextWidth) / 2;
    } else {
        GlyphLeft = FMargin;
        Between = Gap;
    }
    int ShiftX = 0;
    int ShiftY = 0;
    if (isDown()) {
        ShiftX = style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &Option, this);
        ShiftY = style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &Option, this);
    }
    if (!Shown.isNull())
        Painter.drawPixmap(GlyphLeft + ShiftX, (height() - GlyphSize.height()) / 2 + ShiftY, Shown);
    const QRect TextRect(GlyphLeft + GlyphSize.width() + Between + ShiftX,
                         (height() - TextHeight) / 2 + ShiftY, TextWidth, TextHeight);
    style()->drawItemText(&Painter, TextRect, Qt::AlignCenter | Qt::TextShowMnemonic, palette(),
                          isEnabled(), text(), QPalette::ButtonText);
}

} // namespace tovanel::platform

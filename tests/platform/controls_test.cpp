// The platform's simple controls through real widgets: events from the user
// and not from code, the button kinds and their keys, the sizes labels take,
// how pictures and bevels are drawn, and a Designer layout that sets them all.
#include "platform/bit_btn.h"
#include "platform/image.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/memo.h"
#include "platform/panel.h"

#include "ui_controls_form.h"

#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace tovanel::platform;

namespace {

const QStringList Names = {
    "African Rhinoceros", "Alpaca", "Bison", "Camel", "Cat", "Cattle", "Chinchilla", "Deer",
    "Dog", "Donkey", "Elephant", "Ferret", "Goat", "Guinea Pig", "Hamster", "Horse",
    "Llama", "Mink", "Pig", "Rabbit", "Sheep", "Zebra"};

bool ShowActive(QWidget &Window)
{
    Window.show();
    return QTest::qWaitForWindowActive(&Window);
}

// A window with one list box the size of the main window's species list.
struct TListWindow {
    explicit TListWindow(const QStringList &Items)
    {
        Window.resize(200, 170);
        List = new TListBox(&Window);
        List->setGeometry(12, 8, 173, 149);
        for (const QString &Name : Items)
            List->Add(Name);
        List->setItemIndex(0);
    }
    QWidget Window;
    TListBox *List;
};

QPoint RowCentre(const TListBox *List, int Row)
{
    return List->visualItemRect(List->item(Row)).center();
}

// The bounding box of the pixels that pass a test.
template <typename Test> QRect InkBox(const QImage &Image, const QRect &Area, Test Passes)
{
    QRect Box;
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
        for (int X = Area.left(); X <= Area.right(); ++X)
            if (Passes(Image.pixelColor(X, Y)))
                Box |= QRect(X, Y, 1, 1);
    return Box;
}

bool IsGlyphGreen(const QColor &C)
{
    return C.green() > 150 && C.red() < 100 && C.blue() < 100;
}

bool IsText(const QColor &C)
{
    return C.red() < 90 && C.green() < 90 && C.blue() < 90;
}

} // namespace

class TestControls : public QObject {
    Q_OBJECT

private slots:
    void listBoxKeysMoveTheSelection_data();
    void listBoxKeysMoveTheSelection();
    void listBoxPageKeysMoveByAPage();
    void listBoxMouse_data();
    void listBoxMouse();
    void listBoxDragMovesTheSelection();
    void listBoxChangesFromCodeRaiseNothing();
    void listBoxSelectingTheFirstItemShowsTheTop();
    void listBoxRowsAreItemHeightHigh();

    void bitBtnKinds_data();
    void bitBtnKinds();
    void bitBtnEnterPressesTheDefaultButton_data();
    void bitBtnEnterPressesTheDefaultButton();
    void bitBtnEnterOnAFocusedButtonPressesThatButton();
    void bitBtnIsNoDialogDefault();
    void bitBtnCloseClosesItsWindow_data();
    void bitBtnCloseClosesItsWindow();
    void bitBtnDisabledShowsTheGreyGlyphAndIgnoresPresses();
    void bitBtnGlyphAndCaptionPlacement_data();
    void bitBtnGlyphAndCaptionPlacement();

    void labelSizesItselfToItsText();
    void labelWrapsWithinItsWidth();
    void labelKeepsAWordWiderThanItsWidthWhole();
    void labelRefitsAfterFontChangeAndResize();
    void labelWithoutAutoSizeKeepsItsBounds();

    void imageIconIsDrawnAtItsOwnSizeTopLeft();
    void imageBitmapStretchesOrNot();
    void imageDoubleClick_data();
    void imageDoubleClick();

    void panelBevels_data();
    void panelBevels();

    void memoIsReadOnlyButSelectableAndCopyable();

    void layoutFromDesignerSetsEveryProperty();
};

// ---- TListBox --------------------------------------------------------------

void TestControls::listBoxKeysMoveTheSelection_data()
{
    QTest::addColumn<int>("Start");
    QTest::addColumn<QKeySequence>("Keys");
    QTest::addColumn<int>("Expected");
    QTest::addColumn<int>("Clicks");

    QTest::newRow("Down moves one row") << 0 << QKeySequence(Qt::Key_Down) << 1 << 1;
    QTest::newRow("two Downs raise two clicks") << 0 << QKeySequence(Qt::Key_Down, Qt::Key_Down) << 2 << 2;
    QTest::newRow("Up on the first row stays") << 0 << QKeySequence(Qt::Key_Up) << 0 << 0;
    QTest::newRow("Up moves one row") << 5 << QKeySequence(Qt::Key_Up) << 4 << 1;
    QTest::newRow("Down on the last row stays") << 21 << QKeySequence(Qt::Key_Down) << 21 << 0;
    QTest::newRow("End goes to the last row") << 0 << QKeySequence(Qt::Key_End) << 21 << 1;
    QTest::newRow("Home goes to the first row") << 7 << QKeySequence(Qt::Key_Home) << 0 << 1;
    QTest::newRow("Ctrl+Down moves the selection too") << 0 << QKeySequence(Qt::CTRL | Qt::Key_Down) << 1 << 1;
    QTest::newRow("C selects the first name with C") << 0 << QKeySequence(Qt::Key_C) << 3 << 1;
    QTest::newRow("C again selects the next name with C") << 0 << QKeySequence(Qt::Key_C, Qt::Key_C) << 4 << 2;
    QTest::newRow("C after the last name with C wraps round") << 6 << QKeySequence(Qt::Key_C) << 3 << 1;
    QTest::newRow("D from a C name selects Deer") << 4 << QKeySequence(Qt::Key_D) << 7 << 1;
    QTest::newRow("Z on the only name with Z stays") << 21 << QKeySequence(Qt::Key_Z) << 21 << 0;
    QTest::newRow("a letter no name starts with stays") << 0 << QKeySequence(Qt::Key_Q) << 0 << 0;
    QTest::newRow("Space keeps the selection") << 4 << QKeySequence(Qt::Key_Space) << 4 << 0;
    QTest::newRow("Ctrl+Space keeps the selection") << 4 << QKeySequence(Qt::CTRL | Qt::Key_Space) << 4 << 0;
}

void TestControls::listBoxKeysMoveTheSelection()
{
    QFETCH(int, Start);
    QFETCH(QKeySequence, Keys);
    QFETCH(int, Expected);
    QFETCH(int, Clicks);

    TListWindow W(Names);
    QVERIFY(ShowActive(W.Window));
    W.List->setFocus();
    W.List->setItemIndex(Start);
    QSignalSpy Spy(W.List, &TListBox::OnClick);

    QTest::keySequence(W.List, Keys);

    QCOMPARE(W.List->ItemIndex(), Expected);
    QCOMPARE(W.List->selectedItems().size(), 1);
    QCOMPARE(Spy.size(), Clicks);
    if (Clicks > 0)
        QCOMPARE(Spy.first().first().value<QObject *>(), W.List);
}

void TestControls::listBoxPageKeysMoveByAPage()
{
    TListWindow W(Names);
    QVERIFY(ShowActive(W.Window));
    W.List->setFocus();
    QSignalSpy Spy(W.List, &TListBox::OnClick);

    QTest::keyClick(W.List, Qt::Key_PageDown);
    const int Page = W.List->ItemIndex();
    QVERIFY2(Page >= 7 && Page <= 9, qPrintable(QString::number(Page))); // 149 pixels of 16-pixel rows
    QCOMPARE(Spy.size(), 1);

    QTest::keyClick(W.List, Qt::Key_PageUp);
    QCOMPARE(W.List->ItemIndex(), 0);
    QCOMPARE(Spy.size(), 2);

    QTest::keyClick(W.List, Qt::Key_End);
    QTest::keyClick(W.List, Qt::Key_PageDown);
    QCOMPARE(W.List->ItemIndex(), 21);
    QCOMPARE(Spy.size(), 3);
}

void TestControls::listBoxMouse_data()
{
    QTest::addColumn<Qt::MouseButton>("Button");
    QTest::addColumn<Qt::KeyboardModifiers>("Modifiers");
    QTest::addColumn<int>("Row"); // -1: below the last item
    QTest::addColumn<int>("Expected");
    QTest::addColumn<int>("Clicks");

    const Qt::KeyboardModifiers None;
    QTest::newRow("click on another item selects it") << Qt::LeftButton << None << 2 << 2 << 1;
    QTest::newRow("click on the selected item picks it again") << Qt::LeftButton << None << 0 << 0 << 1;
    QTest::newRow("Ctrl+click on the selected item keeps it") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << 0 << 1;
    QTest::newRow("Shift+click selects just that item") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << 2 << 2 << 1;
    QTest::newRow("click below the last item keeps the selection") << Qt::LeftButton << None << -1 << 0 << 0;
    QTest::newRow("right click selects nothing") << Qt::RightButton << None << 2 << 0 << 0;
    QTest::newRow("middle click selects nothing") << Qt::MiddleButton << None << 2 << 0 << 0;
}

void TestControls::listBoxMouse()
{
    QFETCH(Qt::MouseButton, Button);
    QFETCH(Qt::KeyboardModifiers, Modifiers);
    QFETCH(int, Row);
    QFETCH(int, Expected);
    QFETCH(int, Clicks);

    TListWindow W({"Cat", "Dog", "Horse"});
    QVERIFY(ShowActive(W.Window));
    QSignalSpy Spy(W.List, &TListBox::OnClick);
    const QPoint Where = Row >= 0 ? RowCentre(W.List, Row) : QPoint(20, W.List->viewport()->height() - 5);

    QTest::mouseClick(W.List->viewport(), Button, Modifiers, Where);

    QCOMPARE(W.List->ItemIndex(), Expected);
    QCOMPARE(W.List->selectedItems().size(), 1);
    QCOMPARE(Spy.size(), Clicks);
}

void TestControls::listBoxDragMovesTheSelection()
{
    TListWindow W(Names);
    QVERIFY(ShowActive(W.Window));
    QSignalSpy Spy(W.List, &TListBox::OnClick);
    QWidget *Viewport = W.List->viewport();

    QTest::mousePress(Viewport, Qt::LeftButton, {}, RowCentre(W.List, 1));
    for (int Row : {2, 3, 3}) {
        QMouseEvent Move(QEvent::MouseMove, RowCentre(W.List, Row), Viewport->mapToGlobal(RowCentre(W.List, Row)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Viewport, &Move);
    }
    QTest::mouseRelease(Viewport, Qt::LeftButton, {}, RowCentre(W.List, 3));

    QCOMPARE(W.List->ItemIndex(), 3);
    QCOMPARE(Spy.size(), 3); // the press on row 1, the moves onto rows 2 and 3
}

void TestControls::listBoxChangesFromCodeRaiseNothing()
{
    TListWindow W({});
    QVERIFY(ShowActive(W.Window));
    QSignalSpy Spy(W.List, &TListBox::OnClick);
    QCOMPARE(W.List->ItemIndex(), -1);

    for (const QString &Name : Names)
        W.List->Add(Name);
    W.List->setItemIndex(5);
    QCOMPARE(W.List->ItemIndex(), 5);
    W.List->setItemIndex(0);
    W.List->Clear();
    QCOMPARE(W.List->Count(), 0);
    QCOMPARE(W.List->ItemIndex(), -1);
    W.List->Add("Cat");
    W.List->setItemIndex(0);

    QCOMPARE(Spy.size(), 0);
    QCOMPARE(W.List->Count(), 1);
    QCOMPARE(W.List->item(0)->text(), QString("Cat"));
}

void TestControls::listBoxSelectingTheFirstItemShowsTheTop()
{
    TListWindow W(Names);
    QVERIFY(ShowActive(W.Window));
    W.List->setFocus();
    QTest::keyClick(W.List, Qt::Key_End);
    QVERIFY(W.List->verticalScrollBar()->value() > 0);

    W.List->setItemIndex(0);
    QCOMPARE(W.List->verticalScrollBar()->value(), 0);

    // The reset of the main window: emptied, refilled, first item selected.
    QTest::keyClick(W.List, Qt::Key_End);
    W.List->Clear();
    for (const QString &Name : Names)
        W.List->Add(Name);
    W.List->setItemIndex(0);
    QCOMPARE(W.List->verticalScrollBar()->value(), 0);
    QCOMPARE(W.List->ItemIndex(), 0);
}

void TestControls::listBoxRowsAreItemHeightHigh()
{
    TListWindow W(Names);
    QVERIFY(ShowActive(W.Window));
    QCOMPARE(W.List->ItemHeight(), 16);
    QCOMPARE(W.List->visualItemRect(W.List->item(1)).top(), 16);

    W.List->setItemHeight(20);
    QCOMPARE(W.List->visualItemRect(W.List->item(1)).top(), 20);
    QCOMPARE(W.List->visualItemRect(W.List->item(1)).height(), 20);
}

// ---- TBitBtn ---------------------------------------------------------------

void TestControls::bitBtnKinds_data()
{
    QTest::addColumn<TBitBtn::TBitBtnKind>("Kind");
    QTest::addColumn<QString>("Caption");
    QTest::addColumn<QKeySequence>("AccessKey");
    QTest::addColumn<bool>("IsDefault");
    QTest::addColumn<QString>("GlyphFile");

    QTest::newRow("bkOK") << TBitBtn::bkOK << "OK" << QKeySequence() << true << ":/platform/BBOK.png";
    QTest::newRow("bkClose") << TBitBtn::bkClose << "&Close" << QKeySequence(Qt::ALT | Qt::Key_C) << false
                             << ":/platform/BBCLOSE.png";
}

void TestControls::bitBtnKinds()
{
    QFETCH(TBitBtn::TBitBtnKind, Kind);
    QFETCH(QString, Caption);
    QFETCH(QKeySequence, AccessKey);
    QFETCH(bool, IsDefault);
    QFETCH(QString, GlyphFile);

    TBitBtn Button;
    Button.setKind(Kind);
    QCOMPARE(Button.text(), Caption);
    QCOMPARE(Button.shortcut(), AccessKey);
    QCOMPARE(Button.Default(), IsDefault);
    QCOMPARE(Button.Glyph().size(), QSize(18, 18));
    QCOMPARE(Button.Glyph().toImage(), QImage(GlyphFile).convertToFormat(Button.Glyph().toImage().format()));
    QCOMPARE(Button.focusPolicy(), Qt::StrongFocus);
}

void TestControls::bitBtnEnterPressesTheDefaultButton_data()
{
    QTest::addColumn<int>("Key");
    QTest::addColumn<Qt::KeyboardModifiers>("Modifiers");
    QTest::addColumn<int>("Clicks");

    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 1;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 1;
    QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0;
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0;
    QTest::newRow("Alt+Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::AltModifier) << 0;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << 0;
}

void TestControls::bitBtnEnterPressesTheDefaultButton()
{
    QFETCH(int, Key);
    QFETCH(Qt::KeyboardModifiers, Modifiers);
    QFETCH(int, Clicks);

    QWidget Window;
    Window.resize(300, 100);
    auto *OK = new TBitBtn(&Window);
    OK->setKind(TBitBtn::bkOK);
    OK->setGeometry(10, 50, 77, 27);
    auto *Other = new QLineEdit(&Window); // any other control may hold the focus
    Other->setGeometry(10, 10, 100, 24);
    QVERIFY(ShowActive(Window));
    Other->setFocus();
    QSignalSpy Spy(OK, &TBitBtn::OnClick);

    QTest::keyClick(Other, Qt::Key(Key), Modifiers);

    QCOMPARE(Spy.size(), Clicks);
    QVERIFY(Window.isVisible()); // bkOK has no part of its own
    QCOMPARE(QApplication::focusWidget(), Other);
}

void TestControls::bitBtnEnterOnAFocusedButtonPressesThatButton()
{
    QWidget Window;
    Window.resize(300, 100);
    auto *OK = new TBitBtn(&Window);
    OK->setKind(TBitBtn::bkOK);
    auto *Close = new TBitBtn(&Window);
    Close->setKind(TBitBtn::bkClose);
    Close->move(100, 0);
    QVERIFY(ShowActive(Window));
    Close->setFocus();
    QSignalSpy OKSpy(OK, &TBitBtn::OnClick);
    QSignalSpy CloseSpy(Close, &TBitBtn::OnClick);

    QTest::keyClick(Close, Qt::Key_Return);

    QCOMPARE(OKSpy.size(), 0);
    QCOMPARE(CloseSpy.size(), 1);
    QVERIFY(!Window.isVisible());
}

// A dialog presses a push button on Enter once it has had the focus; a
// Close button must not be pressed that way.
void TestControls::bitBtnIsNoDialogDefault()
{
    QDialog Window;
    auto *Close = new TBitBtn(&Window);
    Close->setKind(TBitBtn::bkClose);
    auto *Other = new QLineEdit(&Window);
    Other->move(0, 40);
    QVERIFY(ShowActive(Window));
    Close->setFocus();
    Other->setFocus();
    QSignalSpy Spy(Close, &TBitBtn::OnClick);

    QTest::keyClick(Other, Qt::Key_Return);

    QCOMPARE(Spy.size(), 0);
    QVERIFY(Window.isVisible());
}

void TestControls::bitBtnCloseClosesItsWindow_data()
{
    QTest::addColumn<QString>("How");
    QTest::newRow("left click") << "click";
    QTest::newRow("Space while focused") << "space";
    QTest::newRow("Enter while focused") << "enter";
    QTest::newRow("Alt+C with the focus elsewhere") << "alt+c";
}

void TestControls::bitBtnCloseClosesItsWindow()
{
    QFETCH(QString, How);

    QWidget Window;
    Window.resize(430, 330);
    auto *Panel = new TPanel(&Window); // the window it stands on, not its parent
    Panel->setGeometry(0, 0, 430, 330);
    auto *Other = new QLineEdit(Panel);
    auto *Close = new TBitBtn(Panel);
    Close->setKind(TBitBtn::bkClose);
    Close->setGeometry(332, 288, 89, 33);
    QVERIFY(ShowActive(Window));
    QSignalSpy Spy(Close, &TBitBtn::OnClick);

    if (How == "click") {
        QTest::mouseClick(Close, Qt::LeftButton);
    } else if (How == "alt+c") {
        Other->setFocus();
        QTest::keyClick(Other, Qt::Key_C, Qt::AltModifier);
        QCOMPARE(Other->text(), QString()); // the key went to the button, not the field
    } else {
        Close->setFocus();
        QTest::keyClick(Close, How == "space" ? Qt::Key_Space : Qt::Key_Return);
    }

    QCOMPARE(Spy.size(), 1);
    QVERIFY(!Window.isVisible());
}

void TestControls::bitBtnDisabledShowsTheGreyGlyphAndIgnoresPresses()
{
    QWidget Window;
    auto *OK = new TBitBtn(&Window);
    OK->setKind(TBitBtn::bkOK);
    OK->resize(77, 27);
    auto *Other = new QLineEdit(&Window);
    Other->move(0, 40);
    QVERIFY(ShowActive(Window));
    const QImage Enabled = OK->grab().toImage();
    OK->setEnabled(false);
    Other->setFocus();
    QSignalSpy Spy(OK, &TBitBtn::OnClick);

    const QImage Disabled = QImage(":/platform/BBOK-disabled.png");
    QCOMPARE(OK->Glyph().toImage(), Disabled.convertToFormat(OK->Glyph().toImage().format()));
    QVERIFY(!InkBox(Enabled, Enabled.rect(), IsGlyphGreen).isEmpty());
    const QImage Drawn = OK->grab().toImage();
    QVERIFY(InkBox(Drawn, Drawn.rect(), IsGlyphGreen).isEmpty());

    QTest::mouseClick(OK, Qt::LeftButton);
    QTest::keyClick(Other, Qt::Key_Return);
    QCOMPARE(Spy.size(), 0);
}

void TestControls::bitBtnGlyphAndCaptionPlacement_data()
{
    QTest::addColumn<int>("Margin");
    QTest::addColumn<int>("Spacing");
    QTest::addColumn<int>("Width");

    QTest::newRow("about box OK: margin 2, caption centred right of the glyph") << 2 << -1 << 77;
    QTest::newRow("margin 6, spacing 3") << 6 << 3 << 89;
    QTest::newRow("centred group, spacing 4") << -1 << 4 << 89;
    QTest::newRow("evenly spread") << -1 << -1 << 120;
}

// Where the glyph and the caption land, read from the drawn button.
void TestControls::bitBtnGlyphAndCaptionPlacement()
{
    QFETCH(int, Margin);
    QFETCH(int, Spacing);
    QFETCH(int, Width);

    TBitBtn Button;
    Button.setKind(TBitBtn::bkOK);
    Button.setMargin(Margin);
    Button.setSpacing(Spacing);
    QFont Bold = Button.font();
    Bold.setPixelSize(11);
    Bold.setBold(true);
    Button.setFont(Bold);
    Button.resize(Width, 27);
    const QImage Drawn = Button.grab().toImage();

    const QRect GlyphInk = InkBox(QImage(":/platform/BBOK.png").convertToFormat(QImage::Format_ARGB32),
                                  QRect(0, 0, 18, 18), IsGlyphGreen);
    const QRect DrawnGlyphInk = InkBox(Drawn, Drawn.rect(), IsGlyphGreen);
    const QPoint GlyphAt = DrawnGlyphInk.topLeft() - GlyphInk.topLeft();
    QCOMPARE(GlyphAt.y(), (27 - 18) / 2);
    const int GlyphRight = GlyphAt.x() + 18;
    const QRect Text = InkBox(Drawn, QRect(GlyphRight, 3, Width - GlyphRight - 3, 27 - 6), IsText);
    QVERIFY(!Text.isEmpty());
    const int TextLeftGap = Text.left() - GlyphRight;
    const int TextRightGap = Width - 1 - Text.right();
    const int Slack = 2; // the letters' side bearings

    if (Margin >= 0)
        QCOMPARE(GlyphAt.x(), Margin);
    if (Margin >= 0 && Spacing < 0)
        QVERIFY2(qAbs(TextLeftGap - TextRightGap) <= Slack, qPrintable(QString("%1 %2").arg(TextLeftGap).arg(TextRightGap)));
    if (Spacing >= 0)
        QVERIFY(qAbs(TextLeftGap - Spacing) <= Slack);
    if (Margin < 0 && Spacing >= 0)
        QVERIFY(qAbs(GlyphAt.x() - TextRightGap) <= Slack);
    if (Margin < 0 && Spacing < 0)
        QVERIFY(qAbs(GlyphAt.x() - TextLeftGap) <= Slack && qAbs(TextLeftGap - TextRightGap) <= Slack);
    QVERIFY(qAbs((Text.top() - 0) - (27 - 1 - Text.bottom())) <= 3); // caption centred vertically
}

// ---- TLabel ----------------------------------------------------------------

void TestControls::labelSizesItselfToItsText()
{
    TLabel Label;
    Label.setGeometry(200, 108, 97, 16);
    Label.setCaption("Breeding Date:");
    const QFontMetrics Metrics = Label.fontMetrics();
    QCOMPARE(Label.geometry(), QRect(200, 108, Metrics.horizontalAdvance("Breeding Date:"), Metrics.height()));
    QCOMPARE(Label.focusPolicy(), Qt::NoFocus);
}

void TestControls::labelWrapsWithinItsWidth()
{
    const QString Note = "Please note that this software is provided as an educational aide and all "
                         "calculations should be double checked for accuracy.";
    TLabel Label;
    QFont Small = Label.font();
    Small.setPixelSize(11);
    Label.setFont(Small);
    Label.setGeometry(120, 76, 157, 65);
    Label.setWordWrap(true);
    Label.setCaption(Note);
    const QFontMetrics Metrics = Label.fontMetrics();
    const QStringList Lines = Label.Lines();

    QVERIFY(Lines.size() > 1);
    QCOMPARE(Lines.join(' '), Note);
    int Longest = 0;
    for (int I = 0; I < Lines.size(); ++I) {
        QVERIFY2(Metrics.horizontalAdvance(Lines[I]) <= 157, qPrintable(Lines[I]));
        Longest = std::max(Longest, Metrics.horizontalAdvance(Lines[I]));
        if (I + 1 < Lines.size()) { // the next word did not fit
            const QString Next = Lines[I + 1].section(' ', 0, 0);
            QVERIFY(Metrics.horizontalAdvance(Lines[I] + ' ' + Next) > 157);
        }
    }
    QCOMPARE(Label.geometry(), QRect(120, 76, Longest, Metrics.height() * int(Lines.size())));
}

void TestControls::labelKeepsAWordWiderThanItsWidthWhole()
{
    TLabel Label;
    Label.setGeometry(10, 10, 30, 16);
    Label.setWordWrap(true);
    Label.setCaption("Supercalifragilistic is long");
    QCOMPARE(Label.Lines().first(), QString("Supercalifragilistic"));
    QCOMPARE(Label.width(), Label.fontMetrics().horizontalAdvance("Supercalifragilistic"));
}

void TestControls::labelRefitsAfterFontChangeAndResize()
{
    QWidget Window;
    Window.resize(600, 200);
    auto *Label = new TLabel(&Window);
    Label->move(8, 12);
    Label->setCaption("Birthing Date:");
    QFont Large = Label->font();
    Large.setPixelSize(30);
    Label->setFont(Large);
    const QFontMetrics Metrics(Large);
    const QSize Fit(Metrics.horizontalAdvance("Birthing Date:"), Metrics.height());
    QCOMPARE(Label->geometry(), QRect(QPoint(8, 12), Fit));

    // A layout scaling the window before it is shown: the text decides the size.
    Label->setGeometry(10, 15, 500, 100);
    QVERIFY(ShowActive(Window));
    QCOMPARE(Label->geometry(), QRect(QPoint(10, 15), Fit));

    Label->setWordWrap(true);
    Label->resize(Metrics.horizontalAdvance("Birthing"), 100);
    QCOMPARE(Label->Lines(), QStringList({"Birthing", "Date:"}));
    QCOMPARE(Label->size(), QSize(Metrics.horizontalAdvance("Birthing"), 2 * Metrics.height()));
}

void TestControls::labelWithoutAutoSizeKeepsItsBounds()
{
    TLabel Label;
    Label.setAutoSize(false);
    Label.setGeometry(152, 36, 12, 16);
    Label.setCaption("a caption much wider than twelve pixels");
    QCOMPARE(Label.geometry(), QRect(152, 36, 12, 16));
}

// ---- TImage ----------------------------------------------------------------

void TestControls::imageIconIsDrawnAtItsOwnSizeTopLeft()
{
    TPanel Panel;
    Panel.setBevelOuter(TPanel::bvNone);
    Panel.resize(100, 100);
    auto *Image = new TImage(&Panel);
    Image->setGeometry(8, 8, 65, 57);
    Image->setStretch(true); // no effect on an icon
    Image->setIcon(QIcon(":/app/MAINICON.png"));
    const QImage Icon = QImage(":/app/MAINICON.png").convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(Icon.size(), QSize(32, 32));
    QCOMPARE(Icon.pixelColor(0, 0).alpha(), 0); // the icon's mask: its corners show the panel
    const QColor Face = Panel.palette().color(QPalette::Button);

    const QImage Drawn = Panel.grab().toImage();
    for (int Y = 0; Y < 57; ++Y) {
        for (int X = 0; X < 65; ++X) {
            const bool InIcon = X < 32 && Y < 32 && Icon.pixelColor(X, Y).alpha() == 255;
            const QColor Expected = InIcon ? Icon.pixelColor(X, Y) : Face;
            QVERIFY2(Drawn.pixelColor(8 + X, 8 + Y).rgb() == Expected.rgb(),
                     qPrintable(QString("at %1,%2").arg(X).arg(Y)));
        }
    }
    QCOMPARE(Image->focusPolicy(), Qt::NoFocus);
}

void TestControls::imageBitmapStretchesOrNot()
{
    QPixmap Halves(295, 145); // red left half, blue right half
    Halves.fill(Qt::red);
    QPainter(&Halves).fillRect(148, 0, 147, 145, Qt::blue);

    TPanel Panel;
    Panel.setBevelOuter(TPanel::bvNone);
    Panel.resize(240, 80);
    auto *Image = new TImage(&Panel);
    Image->setGeometry(8, 8, 217, 61);
    Image->setPicture(Halves);
    Image->setStretch(true);
    QImage Drawn = Panel.grab().toImage();
    QCOMPARE(Drawn.pixelColor(8 + 10, 8 + 30), QColor(Qt::red));
    QCOMPARE(Drawn.pixelColor(8 + 200, 8 + 30), QColor(Qt::blue));
    QCOMPARE(Drawn.pixelColor(8 + 216, 8 + 60), QColor(Qt::blue)); // fills the whole area
    QCOMPARE(Drawn.pixelColor(8 + 217, 8 + 61), Panel.palette().color(QPalette::Button));

    Image->setStretch(false); // own size from the top left, cut at the edges
    Drawn = Panel.grab().toImage();
    QCOMPARE(Drawn.pixelColor(8 + 200, 8 + 30), QColor(Qt::blue));
    QCOMPARE(Drawn.pixelColor(8 + 140, 8 + 30), QColor(Qt::red));

    QPixmap Small(20, 10);
    Small.fill(Qt::red);
    Image->setPicture(Small);
    Drawn = Panel.grab().toImage();
    QCOMPARE(Drawn.pixelColor(8 + 5, 8 + 5), QColor(Qt::red));
    QCOMPARE(Drawn.pixelColor(8 + 100, 8 + 30), Panel.palette().color(QPalette::Button));
}

void TestControls::imageDoubleClick_data()
{
    QTest::addColumn<Qt::MouseButton>("Button");
    QTest::addColumn<bool>("Double");
    QTest::addColumn<int>("Events");

    QTest::newRow("left double-click") << Qt::LeftButton << true << 1;
    QTest::newRow("right double-click") << Qt::RightButton << true << 0;
    QTest::newRow("middle double-click") << Qt::MiddleButton << true << 0;
    QTest::newRow("left single click") << Qt::LeftButton << false << 0;
}

void TestControls::imageDoubleClick()
{
    QFETCH(Qt::MouseButton, Button);
    QFETCH(bool, Double);
    QFETCH(int, Events);

    TImage Image;
    Image.resize(217, 61);
    QVERIFY(ShowActive(Image));
    QSignalSpy Spy(&Image, &TImage::OnDblClick);
    if (Double)
        QTest::mouseDClick(&Image, Button);
    else
        QTest::mouseClick(&Image, Button);
    QCOMPARE(Spy.size(), Events);
    if (Events > 0)
        QCOMPARE(Spy.first().first().value<QObject *>(), &Image);
}

// ---- TPanel ----------------------------------------------------------------

void TestControls::panelBevels_data()
{
    QTest::addColumn<int>("Outer"); // -1: the default
    QTest::addColumn<int>("Inner");
    // Colour roles at the top and bottom edge, then one pixel in.
    QTest::addColumn<QList<int>>("Roles");

    const int L = QPalette::Light, D = QPalette::Dark, B = QPalette::Button;
    QTest::newRow("default: one raised bevel") << -1 << -1 << QList<int>{L, D, B, B};
    QTest::newRow("lowered outside, raised inside") << int(TPanel::bvLowered) << int(TPanel::bvRaised) << QList<int>{D, L, L, D};
    QTest::newRow("raised outside and inside") << int(TPanel::bvRaised) << int(TPanel::bvRaised) << QList<int>{L, D, L, D};
    QTest::newRow("no bevels") << int(TPanel::bvNone) << int(TPanel::bvNone) << QList<int>{B, B, B, B};
    QTest::newRow("inner bevel alone sits at the edge") << int(TPanel::bvNone) << int(TPanel::bvLowered) << QList<int>{D, L, B, B};
}

void TestControls::panelBevels()
{
    QFETCH(int, Outer);
    QFETCH(int, Inner);
    QFETCH(QList<int>, Roles);

    TPanel Panel;
    Panel.resize(185, 53);
    if (Outer >= 0)
        Panel.setBevelOuter(TPanel::TBevelCut(Outer));
    if (Inner >= 0)
        Panel.setBevelInner(TPanel::TBevelCut(Inner));
    const QImage Drawn = Panel.grab().toImage();
    const auto Colour = [&](int Role) { return Panel.palette().color(QPalette::ColorRole(Role)).rgb(); };

    QCOMPARE(Drawn.pixelColor(90, 0).rgb(), Colour(Roles[0]));
    QCOMPARE(Drawn.pixelColor(0, 26).rgb(), Colour(Roles[0]));
    QCOMPARE(Drawn.pixelColor(90, 52).rgb(), Colour(Roles[1]));
    QCOMPARE(Drawn.pixelColor(184, 26).rgb(), Colour(Roles[1]));
    QCOMPARE(Drawn.pixelColor(90, 1).rgb(), Colour(Roles[2]));
    QCOMPARE(Drawn.pixelColor(90, 51).rgb(), Colour(Roles[3]));
    QCOMPARE(Drawn.pixelColor(90, 26).rgb(), Colour(QPalette::Button));
    QCOMPARE(Panel.focusPolicy(), Qt::NoFocus);
}

// ---- TMemo -----------------------------------------------------------------

void TestControls::memoIsReadOnlyButSelectableAndCopyable()
{
    const QStringList Lines = {"Sollemar, Inc.", "North American Sales Division", "1-800-555-0142"};
    QWidget Window;
    auto *Memo = new TMemo(&Window);
    Memo->setGeometry(8, 4, 400, 80); // no line wraps
    Memo->setReadOnly(true);
    Memo->setLines(Lines);
    auto *Next = new QLineEdit(&Window);
    Next->move(0, 60);
    QVERIFY(ShowActive(Window));
    Memo->setFocus();
    QCOMPARE(QApplication::focusWidget(), Memo);

    QTest::keyClicks(Memo, "xy");
    QTest::keyClick(Memo, Qt::Key_Delete);
    QCOMPARE(Memo->Lines(), Lines);

    QTest::keyClick(Memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(Memo, Qt::Key_Down);
    QTest::keyClick(Memo, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(Memo->textCursor().selectedText(), QString("North American Sales Division"));
    QTest::keyClick(Memo, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("North American Sales Division"));

    QTest::keyClick(Memo, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Next);
    QCOMPARE(Memo->Lines(), Lines);
}

// ---- A Designer layout -----------------------------------------------------

void TestControls::layoutFromDesignerSetsEveryProperty()
{
    QWidget Form;
    Ui::ControlsForm Ui;
    Ui.setupUi(&Form);

    QVERIFY(!Ui.Image1->Picture().isNull());
    QCOMPARE(Ui.Image1->Picture().size(), QSize(295, 145));
    QVERIFY(Ui.Image1->Stretch());
    QCOMPARE(Ui.ProgramIcon->Icon().pixmap(32, 32).size(), QSize(32, 32));
    QCOMPARE(Ui.Panel1->BevelOuter(), TPanel::bvLowered);
    QCOMPARE(Ui.Panel1->BevelInner(), TPanel::bvRaised);
    QCOMPARE(Ui.ListBox1->accessibleName(), QString("Species"));
    QCOMPARE(Ui.ListBox1->ItemHeight(), 18);
    QCOMPARE(Ui.Memo1->Lines(), QStringList({"Sollemar, Inc.", "North American Sales Division", "1-800-555-0142"}));
    QVERIFY(Ui.Memo1->isReadOnly());
    QCOMPARE(Ui.OKButton->Kind(), TBitBtn::bkOK);
    QCOMPARE(Ui.OKButton->Margin(), 2);
    QCOMPARE(Ui.OKButton->Spacing(), -1);
    QCOMPARE(Ui.BitBtn1->text(), QString("&Close"));

    // Bounds, then wrapping, then the caption: the caption wraps in the stored width.
    QCOMPARE(Ui.Label1->pos(), QPoint(80, 8));
    QVERIFY(Ui.Label1->width() <= 120);
    QVERIFY(Ui.Label1->Lines().size() > 2);

    // The layout's <connections> bind OnClick; here it hides the form.
    QVERIFY(ShowActive(Form));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &Form, Qt::Key_Return);
    QVERIFY(!Form.isVisible());
}

QTEST_MAIN(TestControls)
#include "controls_test.moc"

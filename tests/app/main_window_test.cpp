// The main window end to end, under a fixed "today" of 5 March 2024: the reset
// on activation, picks in the species list, typing a breeding date, the date
// field's check on leaving, and the about box resetting the window. Other date
// settings: main_window_settings_test.cpp.
#include "message_box_answerer.h"

#include "about_box.h"
#include "main_window.h"
#include "ui_main_window.h"

#include "core/gestation_table.h"
#include "platform/application.h"
#include "platform/run_time.h"

#include <QtTest>

#include <cmath>

using namespace tovanel;
using app::AboutBox;
using app::Form1;

// The names of the notifications shown while it lives.
class TShownNotifications : public QObject {
public:
    TShownNotifications() { qApp->installEventFilter(this); }
    ~TShownNotifications() override { qApp->removeEventFilter(this); }
    QStringList Names;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show && watched->objectName() == "qt_announcement")
            Names.append(static_cast<QWidget *>(watched)->accessibleName());
        return false;
    }
};

class TMainWindowTest : public QObject {
    Q_OBJECT

    Ui::TForm1 &ui() { return *Form1->ui; }
    QWindow *Window() { return Form1->windowHandle(); }
    void Key(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(Window(), k, m); }
    void Type(const char *keys) {
        for (; *keys; ++keys)
            QTest::keyClick(Window(), *keys);
    }
    void ClickItem(int row) {
        platform::TListBox *list = ui().AnimalListBox;
        list->scrollToItem(list->item(row));
        const QPoint at = list->viewport()->mapTo(Form1, list->visualItemRect(list->item(row)).center());
        QTest::mouseClick(Window(), Qt::LeftButton, {}, at);
        QCOMPARE(list->ItemIndex(), row);
    }
    QStringList Dates() { return {ui().BreedingDate->Text(), ui().BirthingDate1->Text(), ui().BirthingDate2->Text()}; }
    // From the list over the Close button into the breeding date, whose whole text Tab selects.
    void TabIntoBreedingDate() {
        QCOMPARE(QApplication::focusWidget(), ui().AnimalListBox);
        Key(Qt::Key_Tab);
        Key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), ui().BreedingDate);
    }

private slots:
    void initTestCase() {
        Form1->Show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }
    void init() {
        Form1->FormActivate(nullptr);
        ui().AnimalListBox->setFocus();
    }

    void StartUpState() {
        QCOMPARE(ui().AnimalListBox->Count(), core::AnimalCount);
        for (int i = 0; i < core::AnimalCount; ++i)
            QCOMPARE(ui().AnimalListBox->item(i)->text(), QString::fromLatin1(core::Animals[i].Name.data()));
        QCOMPARE(ui().AnimalListBox->currentItem()->text(), "African Rhinoceros");
        QCOMPARE(Dates(), QStringList({"03/05/2024", "04/29/2025", "09/26/2025"}));
    }

    // The inner area is the one the layout is drawn for, whatever frame the
    // window manager adds, and holds every control whole, the Close button last.
    void EveryControlLiesWithinTheInnerArea() {
        QVERIFY(!Form1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty());
        for (const QWidget *control : Form1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!control->objectName().startsWith("qt_"))
                QVERIFY2(Form1->rect().contains(control->geometry()), qPrintable(control->objectName()));
        const int textHeight = QFontMetrics(Form1->font()).height(); // the layout's 16, scaled
        const auto scaled = [&](int value) { return int(std::lround(double(value) * textHeight / 16)); };
        QCOMPARE(Form1->size(), QSize(scaled(427), scaled(326)));
    }

    void TabOrder() {
        const QList<QWidget *> expected{ui().BitBtn1,       ui().BreedingDate,  ui().Memo1,
                                        ui().BirthingDate2, ui().BirthingDate1, ui().AnimalListBox};
        for (QWidget *next : expected) {
            Key(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void ClickAndArrowKeysRecompute() {
        ClickItem(9); // "Cat", 59 and 68 days
        QCOMPARE(Dates(), QStringList({"03/05/2024", "05/03/2024", "05/12/2024"}));
        Key(Qt::Key_Down); // "Camel", 370 and 440 days
        QCOMPARE(ui().AnimalListBox->ItemIndex(), 10);
        QCOMPARE(Dates(), QStringList({"03/05/2024", "03/10/2025", "05/19/2025"}));
        Key(Qt::Key_Home);
        QCOMPARE(Dates(), QStringList({"03/05/2024", "04/29/2025", "09/26/2025"}));
    }

    void TypingABreedingDateRecomputesAtEveryDigit() {
        ClickItem(9);
        TabIntoBreedingDate();
        QSignalSpy earliest(ui().BirthingDate1, &platform::TMaskEdit::OnChange);
        Type("0115200");
        QCOMPARE(ui().BreedingDate->Text(), "01/15/200 ");
        QCOMPARE(ui().BirthingDate1->Text(), "03/15/0200"); // a partly typed year reads as the year 200
        Type("5");
        QCOMPARE(Dates(), QStringList({"01/15/2005", "03/15/2005", "03/24/2005"}));
        QVERIFY(earliest.count() >= 3);
    }

    // What a screen reader is told besides the focused field, as a
    // notification coming into view (orca_test checks what Orca makes of it):
    // the new range once the typed date is whole, not again for the same
    // range, and the text Escape puts back.
    void ScreenReaderHearsTheRangeOnceAndTheRestoredText() {
        TShownNotifications said;
        ClickItem(9); // "Cat", 59 and 68 days
        TabIntoBreedingDate();
        Type("0115200");
        QCOMPARE(said.Names, QStringList());
        Type("5");
        const QString range2005 = "Earliest birthing date 03/15/2005, Latest birthing date 03/24/2005";
        QCOMPARE(said.Names, QStringList({range2005}));
        Key(Qt::Key_Left);
        Type("5");
        QCOMPARE(said.Names, QStringList({range2005}));
        Key(Qt::Key_Left);
        Type("6");
        const QString range2006 = "Earliest birthing date 03/15/2006, Latest birthing date 03/24/2006";
        QCOMPARE(said.Names, QStringList({range2005, range2006}));
        Key(Qt::Key_Escape);
        QCOMPARE(said.Names, QStringList({range2005, range2006, "03/05/2024"}));
        Form1->FormActivate(nullptr);
        QCOMPARE(said.Names.size(), 3);
    }

    void UnreadableDateThenASpeciesPick() {
        ClickItem(9);
        TabIntoBreedingDate();
        Type("02302005");
        QCOMPARE(Dates(), QStringList({"02/30/2005", "05/03/2024", "05/12/2024"})); // today's range for Cat
        ClickItem(14); // "Dog", 56 and 68 days: the breeding date becomes today's
        QCOMPARE(Dates(), QStringList({"03/05/2024", "04/30/2024", "05/12/2024"}));
    }

    void LeavingWithAnIncompleteYear() {
        ClickItem(9);
        TabIntoBreedingDate();
        Type("011520");
        const QStringList typed{"01/15/20  ", "03/14/1920", "03/23/1920"}; // read as 15 January 1920
        QCOMPARE(Dates(), typed);
        TMessageBoxAnswerer answerer;
        Key(Qt::Key_Tab);
        QCOMPARE(answerer.Shown.size(), std::size_t(1));
        QCOMPARE(answerer.Shown[0].Text, "Invalid input value.  Use escape key to abandon changes.");
        QCOMPARE(answerer.Shown[0].Caption, platform::Application()->Title());
        QCOMPARE(QApplication::focusWidget(), ui().BreedingDate);
        QCOMPARE(ui().BreedingDate->Model().Caret(), 8); // the first empty year position
        QCOMPARE(Dates(), typed);                        // and no reset after the box
        QCOMPARE(ui().AnimalListBox->ItemIndex(), 9);
        Key(Qt::Key_Escape);
        QCOMPARE(Dates(), QStringList({"03/05/2024", "05/03/2024", "05/12/2024"}));
        Key(Qt::Key_Tab);
        QCOMPARE(answerer.Shown.size(), std::size_t(1));
        QCOMPARE(QApplication::focusWidget(), ui().Memo1);
    }

    void LeavingWithOnlyTheYearTyped() {
        TabIntoBreedingDate();
        TMessageBoxAnswerer answerer;
        Key(Qt::Key_Delete);
        Type("//2005");
        QCOMPARE(Dates(), QStringList({"  /  /2005", "04/29/2025", "09/26/2025"}));
        Key(Qt::Key_Tab);
        QVERIFY(answerer.Shown.empty());
        QCOMPARE(QApplication::focusWidget(), ui().Memo1);
    }

    void TypedBirthingDatesAreOverwrittenByTheNextRecomputation() {
        ui().BirthingDate1->setFocus(Qt::TabFocusReason);
        Type("12252030");
        QCOMPARE(ui().BirthingDate1->Text(), "12/25/2030");
        QCOMPARE(ui().BreedingDate->Text(), "03/05/2024");
        ClickItem(9);
        QCOMPARE(Dates(), QStringList({"03/05/2024", "05/03/2024", "05/12/2024"}));
    }

    // A write of a new breeding date runs the change handler once, nested: the
    // handler's own writes of the birthing dates come before anything that
    // hears of the breeding date's change after it. The same date runs nothing.
    void ActivationWritesTheBreedingDateFirst() {
        ui().BreedingDate->SetText("01/15/2005");
        ui().BirthingDate1->SetText("01/01/2000");
        QStringList writes;
        QObject listening; // ends the connections however the test ends
        for (platform::TMaskEdit *field : {ui().BreedingDate, ui().BirthingDate1, ui().BirthingDate2})
            connect(field, &platform::TMaskEdit::OnChange, &listening,
                    [&writes](QObject *sender) { writes << sender->objectName(); });
        Form1->FormActivate(nullptr);
        QCOMPARE(writes, QStringList({"BirthingDate1", "BirthingDate2", "BreedingDate"}));
        ui().BirthingDate1->SetText("01/01/2000");
        writes.clear();
        Form1->FormActivate(nullptr);
        QCOMPARE(writes, QStringList({"BirthingDate1"}));
    }

    void AboutBoxOpenedAndClosedResetsTheWindow() {
        ClickItem(9);
        TabIntoBreedingDate();
        Type("01152005");
        QTest::mouseDClick(ui().Image1, Qt::LeftButton);
        QTRY_VERIFY(AboutBox->isActiveWindow());
        QCOMPARE(Dates(), QStringList({"01/15/2005", "03/15/2005", "03/24/2005"})); // nothing changes yet
        AboutBox->close();
        QVERIFY(AboutBox->isHidden());
        QTRY_VERIFY(Form1->isActiveWindow());
        QCOMPARE(ui().AnimalListBox->ItemIndex(), 0);
        QCOMPARE(Dates(), QStringList({"03/05/2024", "04/29/2025", "09/26/2025"}));
    }
};

int main(int argc, char *argv[]) {
    platform::SetRunTime({.Today = [] { return core::TCivilDate{2024, 3, 5}; }});
    platform::TApplication application(argc, argv);
    application.CreateForm(Form1);
    application.CreateForm(AboutBox);
    TMainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"

// The form base: the layout and its bindings, fonts and scaling at creation,
// placement at the first showing, and the activation rule with two forms.
#include "message_box_answerer.h"
#include "test_forms.h"
#include "ui_test_dialog.h"
#include "ui_test_form.h"

#include "platform/application.h"
#include "platform/label.h"
#include "platform/memo.h"

#include <QFontInfo>
#include <QScreen>
#include <QtTest>

#include <functional>

using namespace tovanel;
using platform::Application;
using platform::TLabel;
using test::TTestDialog;
using test::TTestForm;

namespace {

// The test dialog's note as its layout stores it, 20, 20, 150 x 60, scaled by 15/16.
const QRect StoredNote(19, 19, 141, 56);

// Where a label in label's font, wrapping and caption, fitted as soon as it
// is given them, ends up from bounds.
QRect FittedAtOnce(const TLabel &label, const QRect &bounds) {
    TLabel fitted;
    fitted.setFont(label.font());
    fitted.setGeometry(bounds);
    fitted.setWordWrap(label.WordWrap());
    fitted.setCaption(label.Caption());
    return fitted.geometry();
}

// Runs a function when a key or button press reaches a form's window.
class TPressWatcher : public QObject {
public:
    TPressWatcher(QWidget *form, std::function<void()> pressed) : form_(form), pressed_(std::move(pressed)) {
        form_->installEventFilter(this);
    }
    ~TPressWatcher() override { form_->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
            pressed_();
        return false;
    }

private:
    QWidget *form_;
    std::function<void()> pressed_;
};

} // namespace

class TFormTest : public QObject {
    Q_OBJECT
    TTestForm *MainForm = nullptr;
    TTestDialog *Dialog = nullptr;
    QRect Screen;

private slots:
    void initTestCase() {
        Application()->CreateForm(MainForm);
        Application()->CreateForm(Dialog);
        Screen = QGuiApplication::primaryScreen()->geometry();
    }

    void LayoutIsLoadedBeforeOnCreate() {
        QCOMPARE(MainForm->Creates, 1);
        QVERIFY(MainForm->LayoutLoadedAtCreate);
        QCOMPARE(MainForm->windowTitle(), QString("Test form"));
        QCOMPARE(MainForm->ClassName(), QString("TTestForm"));
        QCOMPARE(Application()->MainForm(), MainForm);
    }

    // The stored layout is for a text height of 16; DejaVu Sans at 13 pixels
    // measures 15, so every position and size is scaled by 15/16.
    void FontsAndLayoutAreFittedAtCreation() {
        QCOMPARE(MainForm->font().pixelSize(), 13);
        QCOMPARE(QFontInfo(MainForm->font()).family(), QString("DejaVu Sans"));
        QCOMPARE(QFontMetrics(MainForm->font()).height(), 15);
        QCOMPARE(MainForm->ui->Label1->font().pixelSize(), 11);
        QCOMPARE(QFontInfo(MainForm->ui->Label1->font()).family(), QString("Liberation Serif"));
        QCOMPARE(MainForm->ui->Label2->font().pixelSize(), 13);

        QCOMPARE(MainForm->ui->Label1->geometry(), QRect(98, 4, 203, 57));
        QCOMPARE(MainForm->ui->Button1->geometry(), QRect(311, 270, 83, 31));
        QCOMPARE(MainForm->ui->ListBox1->geometry(), QRect(11, 98, 162, 140));
        QCOMPARE(Dialog->ui->OKButton->geometry(), QRect(112, 152, 72, 25));

        // The memo's text is laid out in its final font, which it was given
        // with its lines once the layout had been loaded.
        const platform::TMemo *memo = MainForm->ui->Memo1;
        QCOMPARE(memo->font().pixelSize(), 9);
        QCOMPARE(QFontInfo(memo->font()).family(), QString("Liberation Serif"));
        QCOMPARE(memo->document()->defaultFont(), memo->font());
        QCOMPARE(memo->toPlainText(), QString("First line\nSecond line"));
        QCOMPARE(memo->Lines(), QStringList({"First line", "Second line"}));
    }

    // A form created hidden while the program starts up (its main form not yet
    // shown) leaves its labels as the layout placed them, and fits them at its
    // first showing, before anything is drawn, exactly as at once.
    void HiddenFormFitsItsLabelsAtItsFirstShowing() {
        QVERIFY(Application()->StartingUp());
        QCOMPARE(Dialog->ui->Note->geometry(), StoredNote);
        TTestDialog *late = nullptr;
        Application()->CreateForm(late);
        const TLabel *note = late->ui->Note;
        QCOMPARE(note->geometry(), StoredNote);
        QVERIFY(FittedAtOnce(*note, StoredNote) != StoredNote);

        late->show();
        QCOMPARE(note->geometry(), FittedAtOnce(*note, StoredNote));
        QVERIFY(note->Lines().size() > 1); // wrapped within the stored width
        late->hide();
        delete late;
    }

    void DialogBorderIsFixedWithCloseOnly() {
        QCOMPARE(Dialog->minimumSize(), QSize(289, 188));
        QCOMPARE(Dialog->maximumSize(), QSize(289, 188));
        const Qt::WindowFlags flags = Dialog->windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window); // not kept above the other forms
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(MainForm->windowFlags() & Qt::WindowMinMaxButtonsHint ||
                !(MainForm->windowFlags() & Qt::CustomizeWindowHint));
    }

    // The layout's inner size, 427 x 326 scaled by 15/16, whatever the frame;
    // centred by the outer size.
    void FirstShowingKeepsTheInnerSizeAndCentres() {
        MainForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(MainForm));
        QCOMPARE(MainForm->size(), QSize(400, 306));
        const QSize outer = MainForm->frameGeometry().size();
        QCOMPARE(MainForm->frameGeometry().topLeft(),
                 QPoint((Screen.width() - outer.width()) / 2, (Screen.height() - outer.height()) / 2));
    }

    // The same at the first idle moment after the main form's first frame,
    // shown or not.
    void HiddenFormFitsItsLabelsOnceTheMainFormIsUp() {
        QVERIFY(QTest::qWaitFor([] { return !Application()->StartingUp(); }));
        QVERIFY(Dialog->isHidden());
        const TLabel *note = Dialog->ui->Note;
        QCOMPARE(note->geometry(), FittedAtOnce(*note, StoredNote));
    }

    void LaterShowingsKeepThePosition() {
        Dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(Dialog));
        const QSize outer = Dialog->frameGeometry().size();
        QCOMPARE(Dialog->frameGeometry().topLeft(),
                 QPoint((Screen.width() - outer.width()) / 2, (Screen.height() - outer.height()) / 2));
        Dialog->move(30, 40);
        Dialog->hide();
        Dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(Dialog));
        QCOMPARE(Dialog->pos(), QPoint(30, 40));
        Dialog->hide();
    }

    void FormLargerThanTheScreenStartsAtItsTopLeft() {
        test::TBigForm *big = nullptr;
        Application()->CreateForm(big);
        big->show();
        QVERIFY(QTest::qWaitForWindowExposed(big));
        QCOMPARE(big->frameGeometry().topLeft(), Screen.topLeft());
        big->hide();
    }

    // OnActivate runs when the focus enters a form while the program's most
    // recently focused form is another one or none.
    void ActivationRule() {
        MainForm->activateWindow();
        QTRY_VERIFY(MainForm->isActiveWindow());
        const int start = MainForm->Activations;
        const int dialogStart = Dialog->Activations;
        QVERIFY(start >= 1);

        Dialog->Show();
        QTRY_VERIFY(Dialog->isActiveWindow());
        QCOMPARE(Dialog->Activations, dialogStart + 1);
        QCOMPARE(MainForm->Activations, start);

        QTest::mouseClick(Dialog->ui->OKButton, Qt::LeftButton);
        QVERIFY(Dialog->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(MainForm->isActiveWindow(), 2000);
        QCOMPARE(MainForm->Activations, start + 1); // the dialog hiding returns the focus

        Dialog->Show();
        QTRY_VERIFY(Dialog->isActiveWindow());
        ClickInto(MainForm);
        QCOMPARE(MainForm->Activations, start + 2);
        QVERIFY(Dialog->isVisible());

        // Another program's window, as far as the rule can tell.
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        MainForm->activateWindow();
        QTRY_VERIFY(MainForm->isActiveWindow());
        QCOMPARE(MainForm->Activations, start + 2);

        // Returning from the default error reporting.
        TMessageBoxAnswerer answerer;
        Application()->ShowException(core::Exception("Failed"));
        QCOMPARE(answerer.Shown.size(), 1u);
        QTRY_VERIFY(MainForm->isActiveWindow());
        QCOMPARE(MainForm->Activations, start + 2);

        // Closing a form that is not the main form only hides it.
        ClickInto(Dialog);
        QVERIFY(Dialog->close());
        QVERIFY(Dialog->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(MainForm->isActiveWindow(), 2000);
        QCOMPARE(MainForm->Activations, start + 3);
        QVERIFY(MainForm->isVisible());
    }

    // The window manager passing the focus on by itself, with nothing from
    // the user behind it, moves nothing; the user's first key or button press
    // in the form that got the focus does, before the press takes effect.
    void FocusPassedOnCountsAtTheUsersInput_data() {
        QTest::addColumn<bool>("key");
        QTest::newRow("KeyPress") << true;
        QTest::newRow("ButtonPress") << false;
    }
    void FocusPassedOnCountsAtTheUsersInput() {
        QFETCH(bool, key);
        Dialog->Show();
        QTRY_VERIFY(Dialog->isActiveWindow());
        const int activations = MainForm->Activations;
        MainForm->activateWindow();
        QTRY_VERIFY(MainForm->isActiveWindow());
        QCOMPARE(MainForm->Activations, activations);

        int activationsAtPress = -1;
        TPressWatcher watcher(MainForm, [&] { activationsAtPress = MainForm->Activations; });
        if (key)
            QTest::keyClick(MainForm->windowHandle(), Qt::Key_Shift);
        else
            QTest::mouseClick(MainForm->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(activationsAtPress, activations + 1);
        QCOMPARE(MainForm->Activations, activations + 1);
        Dialog->hide();
    }

    // The other forms go and come back with the main form; restoring runs no
    // OnActivate and makes the form active at minimising active again,
    // whatever the window manager activates meanwhile: the dialog as it
    // minimises the main form (xfwm4), the dialog already hidden (openbox),
    // the dialog as it is shown again (the offscreen platform, at every
    // showing). (With the dialog active when minimised, the offscreen platform
    // keeps the hidden dialog's window focused and never activates it again;
    // that case is tried under real window managers.)
    void MinimizingAndRestoring_data() {
        QTest::addColumn<bool>("passedOnAtMinimizing");
        QTest::addColumn<bool>("hiddenDialogActivated");
        QTest::newRow("NothingElseActivated") << false << false;
        QTest::newRow("FocusPassedOnAtMinimizing") << true << false;
        QTest::newRow("HiddenDialogActivated") << false << true;
    }
    void MinimizingAndRestoring() {
        QFETCH(bool, passedOnAtMinimizing);
        QFETCH(bool, hiddenDialogActivated);
        Dialog->Show();
        QTRY_VERIFY(Dialog->isActiveWindow());
        ClickInto(MainForm);
        const int activations = MainForm->Activations, dialogActivations = Dialog->Activations;

        // At once, with each step letting the window system answer: no pause
        // tells the window manager's doing from the user's.
        if (passedOnAtMinimizing)
            Dialog->Activated();
        MainForm->showMinimized();
        QTest::qWait(20);
        QVERIFY(Dialog->isHidden());
        if (hiddenDialogActivated)
            Dialog->Activated();
        MainForm->showNormal();
        QTest::qWait(20);
        QVERIFY(Dialog->isVisible());
        QVERIFY(!MainForm->isMinimized());
        QTRY_VERIFY(MainForm->isActiveWindow());
        QCOMPARE(MainForm->Activations, activations);
        QCOMPARE(Dialog->Activations, dialogActivations);

        // The user going into the dialog and back into the main form.
        ClickInto(Dialog);
        QCOMPARE(Dialog->Activations, dialogActivations + 1);
        ClickInto(MainForm);
        QCOMPARE(MainForm->Activations, activations + 1);
        Dialog->hide();
    }

private:
    // A press with the left button, and the window manager's focus with it.
    static void ClickInto(platform::TForm *form) {
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
        form->activateWindow();
        QTRY_VERIFY(form->isActiveWindow());
    }
};

int main(int argc, char *argv[]) {
    platform::TApplication app(argc, argv);
    TFormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "form_test.moc"

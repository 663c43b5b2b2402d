// The form base: the layout and its bindings, fonts and scaling at creation,
// placement at the first showing, and the activation rule with two forms.
#include "message_box_answerer.h"
#include "test_forms.h"
#include "ui_test_dialog.h"
#include "ui_test_form.h"

#include "platform/application.h"

#include <QFontInfo>
#include <QScreen>
#include <QtTest>

using namespace tovanel;
using platform::Application;
using test::TTestDialog;
using test::TTestForm;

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
    }

    void DialogBorderIsFixedWithCloseOnly() {
        QCOMPARE(Dialog->minimumSize(), QSize(289, 188));
        QCOMPARE(Dialog->maximumSize(), QSize(289, 188));
        const Qt::WindowFlags Flags = Dialog->windowFlags();
        QCOMPARE(Flags & Qt::WindowType_Mask, Qt::Window);  // not kept above the other forms
        QVERIFY(Flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(Flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(MainForm->windowFlags() & Qt::WindowMinMaxButtonsHint
                || !(MainForm->windowFlags() & Qt::CustomizeWindowHint));
    }

    // The main form's layout gives its outer size, 435 x 353 scaled by 15/16.
    void FirstShowingCentresByTheOuterSize() {
        MainForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(MainForm));
        const QSize Outer(408, 331);
        QCOMPARE(MainForm->frameGeometry(),
                 QRect(QPoint((Screen.width() - Outer.width()) / 2, (Screen.height() - Outer.height()) / 2),
                       Outer));
    }

    void LaterShowingsKeepThePosition() {
        Dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(Dialog));
        const QSize Outer = Dialog->frameGeometry().size();
        QCOMPARE(Dialog->frameGeometry().topLeft(),
                 QPoint((Screen.width() - Outer.width()) / 2, (Screen.height() - Outer.height()) / 2));
        Dialog->move(30, 40);
        Dialog->hide();
        Dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(Dialog));
        QCOMPARE(Dialog->pos(), QPoint(30, 40));
        Dialog->hide();
    }

    void FormLargerThanTheScreenStartsAtItsTopLeft() {
        test::TBigForm *Big = nullptr;
        Application()->CreateForm(Big);
        Big->show();
        QVERIFY(QTest::qWaitForWindowExposed(Big));
        QCOMPARE(Big->frameGeometry().topLeft(), Screen.topLeft());
        Big->hide();
    }

    // OnActivate runs when the focus enters a form while the program's most
    // recently focused form is another one or none.
    void ActivationRule() {
        MainForm->activateWindow();
        QTRY_VERIFY(MainForm->isActiveWindow());
        const int Start = MainForm->Activations;
        const int DialogStart = Dialog->Activations;
        QVERIFY(Start >= 1);

        Dialog->Show();
        QTRY_VERIFY(Dialog->isActiveWindow());
        QCOMPARE(Dialog->Activations, DialogStart + 1);
        QCOMPARE(MainForm->Activations, Start);

        QTest::mouseClick(Dialog->ui->OKButton, Qt::LeftButton);
        QVERIFY(Dialog->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(MainForm->isActiveWindow(), 2000);
        QCOMPARE(MainForm->Activations, Start + 1);  // the dialog hiding returns the focus

        Dialog->Show();
        QTRY_VERIFY(Dialog->isActiveWindow());
        MainForm->activateWindow();  // as a click into the main form does
        QTRY_VERIFY(MainForm->isActiveWindow());
        QCOMPARE(MainForm->Activations, Start + 2);
        QVERIFY(Dialog->isVisible());

        // Another program's window, as far as the rule can tell.
        QWidget Other;
        Other.show();
        Other.activateWindow();
        QTRY_VERIFY(Other.isActiveWindow());
        MainForm->activateWindow();
        QTRY_VERIFY(MainForm->isActiveWindow());
        QCOMPARE(MainForm->Activations, Start + 2);

        // Returning from the default error reporting.
        TMessageBoxAnswerer Answerer;
        Application()->ShowException(core::Exception("Failed"));
        QCOMPARE(Answerer.Shown.size(), 1u);
        QTRY_VERIFY(MainForm->isActiveWindow());
        QCOMPARE(MainForm->Activations, Start + 2);

        // Closing a form that is not the main form only hides it.
        Dialog->activateWindow();
        QTRY_VERIFY(Dialog->isActiveWindow());
        QVERIFY(Dialog->close());
        QVERIFY(Dialog->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(MainForm->isActiveWindow(), 2000);
        QCOMPARE(MainForm->Activations, Start + 3);
        QVERIFY(MainForm->isVisible());
    }

    // The other forms go and come back with the main form, and restoring
    // runs no OnActivate. (With the other form active when minimised, the
    // offscreen platform never activates it again; that case is tried under
    // a real window manager.)
    void MinimizingTheMainFormTakesTheOthersAlong() {
        Dialog->Show();
        QTRY_VERIFY(Dialog->isActiveWindow());
        MainForm->activateWindow();
        QTRY_VERIFY(MainForm->isActiveWindow());
        const int Activations = MainForm->Activations, DialogActivations = Dialog->Activations;

        // Each step lets the window system answer, as a person would wait.
        MainForm->showMinimized();
        QTest::qWait(20);
        QVERIFY(Dialog->isHidden());
        MainForm->showNormal();
        QTest::qWait(20);
        QVERIFY(Dialog->isVisible());
        QVERIFY(!MainForm->isMinimized());
        QTRY_VERIFY(MainForm->isActiveWindow());
        QCOMPARE(MainForm->Activations, Activations);
        QCOMPARE(Dialog->Activations, DialogActivations);
    }
};

int main(int argc, char *argv[]) {
    platform::TApplication App(argc, argv);
    TFormTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "form_test.moc"

// The about box beside a stand-in main form: its layout as created, its
// placement, its keys, and the ways it hides.
#include "about_box.h"
#include "test_forms.h"
#include "ui_about_box.h"

#include "platform/application.h"

#include <QScreen>
#include <QtTest>

#include <cmath>

using namespace tovanel;
using app::AboutBox;
using platform::Application;
using platform::TBitBtn;
using platform::TLabel;
using platform::TPanel;

class TAboutBoxTest : public QObject {
    Q_OBJECT
    test::TTestForm *MainForm = nullptr;

    // The layout is drawn for a text height of 16 and scaled to the one measured here.
    int Scaled(int Value) const {
        return int(std::lround(Value * QFontMetrics(AboutBox->font()).height() / 16.0));
    }
    QRect Scaled(const QRect &R) const { return {Scaled(R.x()), Scaled(R.y()), Scaled(R.width()), Scaled(R.height())}; }

    // Shows the box as the main window does and waits until it is active.
    static bool ShowBox() {
        AboutBox->Show();
        return QTest::qWaitForWindowActive(AboutBox);
    }

    // Hides the box if it is shown and waits until the main form has the
    // activation back, as a person would before going on.
    bool HideBox() const {
        AboutBox->hide();
        return QTest::qWaitFor([this] { return MainForm->isActiveWindow(); });
    }

private slots:
    void initTestCase() {
        Application()->CreateForm(MainForm);
        Application()->CreateForm(AboutBox);
        MainForm->show();
        QVERIFY(QTest::qWaitForWindowActive(MainForm));
        QVERIFY(AboutBox->isHidden());
        QCOMPARE(Application()->MainForm(), MainForm);
    }

    void WindowSettings() {
        QCOMPARE(AboutBox->windowTitle(), QString("About"));
        QCOMPARE(AboutBox->ClassName(), QString("TAboutBox"));
        QCOMPARE(AboutBox->font().pixelSize(), 13);
        const QSize Client(Scaled(308), Scaled(201));
        QCOMPARE(AboutBox->size(), Client);
        QCOMPARE(AboutBox->minimumSize(), Client);
        QCOMPARE(AboutBox->maximumSize(), Client);
        const Qt::WindowFlags Flags = AboutBox->windowFlags();
        QCOMPARE(Flags & Qt::WindowType_Mask, Qt::Window);  // not kept above the main form
        QVERIFY(!(Flags & (Qt::WindowStaysOnTopHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(Flags & Qt::WindowCloseButtonHint);
        QCOMPARE(AboutBox->windowModality(), Qt::NonModal);
    }

    void Controls() {
        const Ui::TAboutBox &ui = *AboutBox->ui;
        QCOMPARE(ui.Panel1->geometry(), Scaled(QRect(8, 8, 289, 145)));
        QCOMPARE(ui.Panel1->BevelOuter(), TPanel::bvLowered);
        QCOMPARE(ui.Panel1->BevelInner(), TPanel::bvRaised);
        QCOMPARE(ui.ProgramIcon->parentWidget(), ui.Panel1);
        QCOMPARE(ui.ProgramIcon->geometry(), Scaled(QRect(8, 8, 65, 57)));
        QVERIFY(ui.ProgramIcon->Stretch());

        QCOMPARE(ui.OKButton->parentWidget(), AboutBox);
        QCOMPARE(ui.OKButton->geometry(), Scaled(QRect(119, 162, 77, 27)));
        QCOMPARE(ui.OKButton->Kind(), TBitBtn::bkOK);
        QCOMPARE(ui.OKButton->text(), QString("OK"));
        QCOMPARE(ui.OKButton->Margin(), 2);
        QCOMPARE(ui.OKButton->Spacing(), -1);
        QCOMPARE(ui.OKButton->font().pixelSize(), 11);
        QVERIFY(ui.OKButton->font().bold());

        // The only control that takes the focus.
        for (QWidget *Control : AboutBox->findChildren<QWidget *>())
            QCOMPARE(Control->focusPolicy() != Qt::NoFocus, Control == ui.OKButton);
    }

    void Labels_data() {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QString>("Caption");
        QTest::addColumn<QPoint>("TopLeft");
        QTest::addColumn<QString>("Family");
        QTest::addColumn<int>("PixelSize");
        QTest::addColumn<bool>("Bold");
        QTest::newRow("ProductName") << "ProductName" << "Tovanel" << QPoint(88, 16) << "Liberation Sans" << 13 << true;
        QTest::newRow("Version") << "Version" << "Version 1.0" << QPoint(152, 36) << "Liberation Sans" << 11 << true;
        QTest::newRow("Copyright") << "Copyright" << "Copyright © Sollemar, Inc." << QPoint(96, 52)
                                   << "Liberation Sans" << 11 << true;
        QTest::newRow("Comments") << "Comments" << "Please Note:" << QPoint(20, 80) << "Liberation Sans" << 11 << true;
        QTest::newRow("Label1") << "Label1"
                                << "Please note that this software is provided as an educational aide and all "
                                   "calculations should be double checked for accuracy."
                                << QPoint(120, 76) << "Liberation Serif" << 11 << false;
    }

    // Each label is sized to its text from its stored top left, and stays
    // inside the panel's bevels.
    void Labels() {
        QFETCH(QString, Name);
        QFETCH(QString, Caption);
        QFETCH(QPoint, TopLeft);
        QFETCH(QString, Family);
        QFETCH(int, PixelSize);
        QFETCH(bool, Bold);
        const auto *Label = AboutBox->ui->Panel1->findChild<TLabel *>(Name);
        QVERIFY(Label);
        QCOMPARE(Label->Caption(), Caption);
        QCOMPARE(QFontInfo(Label->font()).family(), Family); // the font the layout's name stands for
        QCOMPARE(Label->font().pixelSize(), PixelSize);
        QCOMPARE(Label->font().bold(), Bold);
        QCOMPARE(Label->pos(), QPoint(Scaled(TopLeft.x()), Scaled(TopLeft.y())));
        const QFontMetrics Metrics = Label->fontMetrics();
        int Longest = 0;
        for (const QString &Line : Label->Lines())
            Longest = std::max(Longest, Metrics.horizontalAdvance(Line));
        QCOMPARE(Label->size(), QSize(Longest, Metrics.height() * int(Label->Lines().size())));
        QVERIFY2(AboutBox->ui->Panel1->rect().adjusted(2, 2, -2, -2).contains(Label->geometry()),
                 qPrintable(QString("%1 at %2,%3 %4x%5").arg(Name).arg(Label->x()).arg(Label->y())
                                .arg(Label->width()).arg(Label->height())));
    }

    // The note breaks at spaces into lines as long as its stored width allows.
    void NoteWrapsWithinItsWidth() {
        const TLabel *Note = AboutBox->ui->Label1;
        QVERIFY(Note->WordWrap());
        const QStringList Lines = Note->Lines();
        QVERIFY(Lines.size() > 2);
        QCOMPARE(Lines.join(' '), Note->Caption());
        const QFontMetrics Metrics = Note->fontMetrics();
        const int Width = Scaled(157);
        for (qsizetype I = 0; I < Lines.size(); ++I) {
            QVERIFY(Metrics.horizontalAdvance(Lines[I]) <= Width);
            if (I + 1 < Lines.size())
                QVERIFY(Metrics.horizontalAdvance(Lines[I] + ' ' + Lines[I + 1].section(' ', 0, 0)) > Width);
        }
    }

    // The icon at its own 32 x 32 in the top left of its area; the panel
    // shows in the rest.
    void IconIsDrawnAtItsOwnSize() {
        const QImage Icon = QImage(":/app/MAINICON.png").convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(Icon.size(), QSize(32, 32));
        const QWidget *Area = AboutBox->ui->ProgramIcon;
        const QImage Panel = AboutBox->ui->Panel1->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QRgb Face = AboutBox->ui->Panel1->palette().color(QPalette::Button).rgb();
        const QPoint At = Area->pos();
        int Opaque = 0;
        for (int Y = 0; Y < Area->height(); ++Y) {
            for (int X = 0; X < Area->width(); ++X) {
                const QRgb Shown = Panel.pixel(At + QPoint(X, Y));
                if (X >= 32 || Y >= 32) {
                    QCOMPARE(Shown, Face);
                } else if (qAlpha(Icon.pixel(X, Y)) == 255) {
                    QCOMPARE(Shown, Icon.pixel(X, Y));
                    ++Opaque;
                }
            }
        }
        QVERIFY(Opaque > 32 * 32 / 2);
    }

    // Centred on the screen by its outer size at the first showing, with the
    // focus on OK and the main form still usable.
    void FirstShowingIsCentred() {
        QVERIFY(ShowBox());
        const QRect Screen = QGuiApplication::primaryScreen()->geometry();
        const QRect Outer = AboutBox->frameGeometry();
        QCOMPARE(Outer.topLeft(), QPoint((Screen.width() - Outer.width()) / 2, (Screen.height() - Outer.height()) / 2));
        QCOMPARE(QApplication::focusWidget(), AboutBox->ui->OKButton);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(MainForm->isVisible() && MainForm->isEnabled());
        QVERIFY(HideBox());
    }

    void Keys_data() {
        QTest::addColumn<int>("Key");
        QTest::addColumn<Qt::KeyboardModifiers>("Modifiers");
        QTest::addColumn<bool>("Hides");
        QTest::newRow("Enter hides") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
        QTest::newRow("keypad Enter hides") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
        QTest::newRow("Space hides") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << true;
        QTest::newRow("Escape stays") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << false;
        QTest::newRow("Tab stays on OK") << int(Qt::Key_Tab) << Qt::KeyboardModifiers() << false;
        QTest::newRow("Shift+Tab stays on OK") << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                               << false;
        QTest::newRow("Ctrl+Enter stays") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                          << false;
    }

    void Keys() {
        QFETCH(int, Key);
        QFETCH(Qt::KeyboardModifiers, Modifiers);
        QFETCH(bool, Hides);
        QVERIFY(ShowBox());
        QCOMPARE(QApplication::focusWidget(), AboutBox->ui->OKButton);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key(Key), Modifiers);

        QCOMPARE(AboutBox->isHidden(), Hides);
        if (!Hides)
            QCOMPARE(QApplication::focusWidget(), AboutBox->ui->OKButton);
        QVERIFY(HideBox());
    }

    // OK and the box's own Close both hide it; the main form becomes active
    // and is reset, and the program goes on.
    void OKAndCloseHideTheBox_data() {
        QTest::addColumn<bool>("ByClose");
        QTest::newRow("OK clicked") << false;
        QTest::newRow("Close requested") << true;
    }

    void OKAndCloseHideTheBox() {
        QFETCH(bool, ByClose);
        QVERIFY(ShowBox());
        const int Activations = MainForm->Activations;
        const QPointer<app::TAboutBox> Box = AboutBox;

        if (ByClose)
            QVERIFY(AboutBox->close());
        else
            QTest::mouseClick(AboutBox->ui->OKButton, Qt::LeftButton);

        QVERIFY(AboutBox->isHidden());
        QTRY_VERIFY(MainForm->isActiveWindow());
        QCOMPARE(MainForm->Activations, Activations + 1);
        QCOMPARE(Box.data(), AboutBox);  // hidden, never destroyed
        QVERIFY(MainForm->isVisible());
    }

    // Later showings keep where it was left, and the main form coming to
    // the front leaves the box open behind it.
    void LaterShowingsKeepThePosition() {
        QVERIFY(ShowBox());
        AboutBox->move(30, 40);
        MainForm->activateWindow();
        QTRY_VERIFY(MainForm->isActiveWindow());
        QVERIFY(AboutBox->isVisible());
        QVERIFY(ShowBox());
        QCOMPARE(AboutBox->pos(), QPoint(30, 40));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(AboutBox->isHidden());
        QTRY_VERIFY(MainForm->isActiveWindow());
        QVERIFY(ShowBox());
        QCOMPARE(AboutBox->pos(), QPoint(30, 40));
        QCOMPARE(QApplication::focusWidget(), AboutBox->ui->OKButton);
        QVERIFY(HideBox());
    }
};

int main(int argc, char *argv[]) {
    platform::TApplication App(argc, argv);
    TAboutBoxTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "about_box_test.moc"

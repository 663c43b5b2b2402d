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
    int Scaled(int value) const { return int(std::lround(value * QFontMetrics(AboutBox->font()).height() / 16.0)); }
    QRect Scaled(const QRect &r) const { return {Scaled(r.x()), Scaled(r.y()), Scaled(r.width()), Scaled(r.height())}; }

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
        // Created hidden while the program starts up, the box fits its labels
        // (and loads their fonts) only once the main form's first frame is up:
        // the layout checks below run on that path.
        QCOMPARE(AboutBox->ui->ProductName->geometry(), Scaled(QRect(88, 16, 192, 16)));
        QCOMPARE(AboutBox->ui->Label1->geometry(), Scaled(QRect(120, 76, 157, 65)));
        MainForm->show();
        QVERIFY(QTest::qWaitForWindowActive(MainForm));
        QVERIFY(QTest::qWaitFor([] { return !Application()->StartingUp(); }));
        QVERIFY(AboutBox->isHidden());
        QCOMPARE(Application()->MainForm(), MainForm);
    }

    void WindowSettings() {
        QCOMPARE(AboutBox->windowTitle(), QString("About"));
        QCOMPARE(AboutBox->ClassName(), QString("TAboutBox"));
        QCOMPARE(AboutBox->font().pixelSize(), 13);
        const QSize client(Scaled(308), Scaled(201));
        QCOMPARE(AboutBox->size(), client);
        QCOMPARE(AboutBox->minimumSize(), client);
        QCOMPARE(AboutBox->maximumSize(), client);
        const Qt::WindowFlags flags = AboutBox->windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window); // not kept above the main form
        QVERIFY(!(flags & (Qt::WindowStaysOnTopHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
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
        for (QWidget *control : AboutBox->findChildren<QWidget *>())
            QCOMPARE(control->focusPolicy() != Qt::NoFocus, control == ui.OKButton);
    }

    void Labels_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QPoint>("topLeft");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::newRow("ProductName") << "ProductName"
                                     << "Tovanel" << QPoint(88, 16) << "Liberation Sans" << 13 << true;
        QTest::newRow("Version") << "Version"
                                 << "Version 1.0" << QPoint(152, 36) << "Liberation Sans" << 11 << true;
        QTest::newRow("Copyright") << "Copyright"
                                   << "Copyright © Sollemar, Inc." << QPoint(96, 52) << "Liberation Sans" << 11 << true;
        QTest::newRow("Comments") << "Comments"
                                  << "Please Note:" << QPoint(20, 80) << "Liberation Sans" << 11 << true;
        QTest::newRow("Label1") << "Label1"
                                << "Please note that this software is provided as an educational aide and all "
                                   "calculations should be double checked for accuracy."
                                << QPoint(120, 76) << "Liberation Serif" << 11 << false;
    }

    // Each label is sized to its text from its stored top left, and stays
    // inside the panel's bevels.
    void Labels() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QPoint, topLeft);
        QFETCH(QString, family);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        const auto *label = AboutBox->ui->Panel1->findChild<TLabel *>(name);
        QVERIFY(label);
        QCOMPARE(label->Caption(), caption);
        QCOMPARE(QFontInfo(label->font()).family(), family); // the font the layout's name stands for
        QCOMPARE(label->font().pixelSize(), pixelSize);
        QCOMPARE(label->font().bold(), bold);
        QCOMPARE(label->pos(), QPoint(Scaled(topLeft.x()), Scaled(topLeft.y())));
        const QFontMetrics metrics = label->fontMetrics();
        int longest = 0;
        for (const QString &line : label->Lines())
            longest = std::max(longest, metrics.horizontalAdvance(line));
        QCOMPARE(label->size(), QSize(longest, metrics.height() * int(label->Lines().size())));
        QVERIFY2(AboutBox->ui->Panel1->rect().adjusted(2, 2, -2, -2).contains(label->geometry()),
                 qPrintable(QString("%1 at %2,%3 %4x%5")
                                .arg(name)
                                .arg(label->x())
                                .arg(label->y())
                                .arg(label->width())
                                .arg(label->height())));
    }

    // The note breaks at spaces into lines as long as its stored width allows.
    void NoteWrapsWithinItsWidth() {
        const TLabel *note = AboutBox->ui->Label1;
        QVERIFY(note->WordWrap());
        const QStringList lines = note->Lines();
        QVERIFY(lines.size() > 2);
        QCOMPARE(lines.join(' '), note->Caption());
        const QFontMetrics metrics = note->fontMetrics();
        const int width = Scaled(157);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QVERIFY(metrics.horizontalAdvance(lines[i]) <= width);
            if (i + 1 < lines.size())
                QVERIFY(metrics.horizontalAdvance(lines[i] + ' ' + lines[i + 1].section(' ', 0, 0)) > width);
        }
    }

    // The icon at its own 32 x 32 in the top left of its area; the panel
    // shows in the rest.
    void IconIsDrawnAtItsOwnSize() {
        const QImage icon = QImage(":/app/MAINICON.png").convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(icon.size(), QSize(32, 32));
        const QWidget *area = AboutBox->ui->ProgramIcon;
        const QImage panel = AboutBox->ui->Panel1->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QRgb face = AboutBox->ui->Panel1->palette().color(QPalette::Button).rgb();
        const QPoint at = area->pos();
        int opaque = 0;
        for (int y = 0; y < area->height(); ++y) {
            for (int x = 0; x < area->width(); ++x) {
                const QRgb shown = panel.pixel(at + QPoint(x, y));
                if (x >= 32 || y >= 32) {
                    QCOMPARE(shown, face);
                } else if (qAlpha(icon.pixel(x, y)) == 255) {
                    QCOMPARE(shown, icon.pixel(x, y));
                    ++opaque;
                }
            }
        }
        QVERIFY(opaque > 32 * 32 / 2);
    }

    // Centred on the screen by its outer size at the first showing, with the
    // focus on OK and the main form still usable.
    void FirstShowingIsCentred() {
        QVERIFY(ShowBox());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect outer = AboutBox->frameGeometry();
        QCOMPARE(outer.topLeft(), QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2));
        QCOMPARE(QApplication::focusWidget(), AboutBox->ui->OKButton);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(MainForm->isVisible() && MainForm->isEnabled());
        QVERIFY(HideBox());
    }

    void Keys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("hides");
        QTest::newRow("Enter hides") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
        QTest::newRow("keypad Enter hides") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
        QTest::newRow("Space hides") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << true;
        QTest::newRow("Escape stays") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << false;
        QTest::newRow("Tab stays on OK") << int(Qt::Key_Tab) << Qt::KeyboardModifiers() << false;
        QTest::newRow("Shift+Tab stays on OK")
            << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+Enter stays") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
    }

    void Keys() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, hides);
        QVERIFY(ShowBox());
        QCOMPARE(QApplication::focusWidget(), AboutBox->ui->OKButton);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);

        QCOMPARE(AboutBox->isHidden(), hides);
        if (!hides)
            QCOMPARE(QApplication::focusWidget(), AboutBox->ui->OKButton);
        QVERIFY(HideBox());
    }

    // OK and the box's own Close both hide it; the main form becomes active
    // and is reset, and the program goes on.
    void OKAndCloseHideTheBox_data() {
        QTest::addColumn<bool>("byClose");
        QTest::newRow("OK clicked") << false;
        QTest::newRow("Close requested") << true;
    }

    void OKAndCloseHideTheBox() {
        QFETCH(bool, byClose);
        QVERIFY(ShowBox());
        const int activations = MainForm->Activations;
        const QPointer<app::TAboutBox> box = AboutBox;

        if (byClose)
            QVERIFY(AboutBox->close());
        else
            QTest::mouseClick(AboutBox->ui->OKButton, Qt::LeftButton);

        QVERIFY(AboutBox->isHidden());
        QTRY_VERIFY(MainForm->isActiveWindow());
        QCOMPARE(MainForm->Activations, activations + 1);
        QCOMPARE(box.data(), AboutBox); // hidden, never destroyed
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
    platform::TApplication app(argc, argv);
    TAboutBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "about_box_test.moc"

// The date field's wiring: keys and presses arrive the way the window system
// delivers them (through the window), change events fire synchronously, and a
// failed check on leaving ends the input that would have left, reported where
// the application's notify() reports every error.
#include "platform/mask_edit.h"

#include "ui_mask_edit_form.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace tovanel::platform {
namespace {

// Records what notify() catches, as the application's error reporting does; with
// a report box it also takes the activation away for a moment, as a message box
// does, and gives it back as a window manager would.
class TReportingApplication : public QApplication {
public:
    using QApplication::QApplication;

    // Only core::Exception and its descendants stop here; anything else passes on to the caller.
    // The handler that threw is abandoned at the throw, and the event counts as not handled
    // because false is returned.
    bool notify(QObject *receiver, QEvent *event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const core::Exception &e) {
            // Tests compare this line literally: class name, a colon and a space, then the
            // message, as in "Exception: handler failed".
            reports.append(QString::fromLatin1(e.ClassName()) + ": " + QString::fromStdString(e.Message()));
            if (showReportBox) {
                // Read before the box opens, because from then on the active window would be the
                // box itself.
                QWidget *active = QApplication::activeWindow();
                QDialog box;
                // The timer fires inside the event loop that exec() runs, and its accept() is what
                // lets exec() return. Passing the box as context drops the call if the box is gone
                // first, so the captured references stay valid.
                QTimer::singleShot(50, &box, [&] {
                    boxTookActivation = QApplication::activeWindow() == &box;
                    box.accept();
                });
                box.exec();
                // Without this the focus checks after a report would depend on a window manager
                // handing the activation back, which a test platform may not do.
                if (active)
                    active->activateWindow();
            }
            return false;
        }
    }

    // The application object lives for the whole run, so these three fields carry over from test
    // to test unless init() resets them.
    QStringList reports;
    bool showReportBox = false;
    bool boxTookActivation = false;
};

// The cast holds because main() creates a TReportingApplication before any test runs.
TReportingApplication *App() { return static_cast<TReportingApplication *>(qApp); }

// Counts beeps instead of sounding them, so a test can tell a refused key from an accepted one.
class TCountingEdit : public TMaskEdit {
public:
    using TMaskEdit::TMaskEdit;
    int beeps = 0;

protected:
    void Beep() override { ++beeps; }
};

// A window like the main window's corner: a control before the field, the field, a Close button.
struct TWindow {
    TWindow() {
        top.resize(300, 60);
        first->setGeometry(10, 10, 80, 24);
        edit->setGeometry(100, 10, 81, 24);
        close->setGeometry(200, 10, 80, 24);
        // This makes the window's visibility a second sign, besides the click count, of whether a
        // press got through to the button.
        QObject::connect(close, &QPushButton::clicked, &top, &QWidget::close);
        top.show();
        top.activateWindow();
        // Keys go to the focus widget of the active window, so the activation has to arrive before
        // the first key is sent.
        QVERIFY(QTest::qWaitForWindowActive(&top));
        // Starting on the control before the field means that a single Tab enters the field the
        // way a user does, and a second one goes on to Close.
        first->setFocus(Qt::OtherFocusReason);
    }
    // The native window exists only once the widget has been shown, which the constructor does.
    // Sending input to it rather than to a widget leaves the choice of receiver to Qt, so focus
    // and notify() take part.
    QWindow *Handle() { return top.windowHandle(); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(Handle(), key, modifiers); }
    // Each character is a separate press and release: "0115" is four keystrokes, each of which can
    // fire its own change events.
    void Type(const char *keys) {
        for (; *keys; ++keys)
            QTest::keyClick(Handle(), *keys);
    }
    void Click(QWidget *w, QPoint at) {
        // The point is given in the widget's own coordinates, but the native window expects its
        // own, so it is converted first.
        const QPoint pos = w->mapTo(&top, at);
        QTest::mousePress(Handle(), Qt::LeftButton, {}, pos);
        QTest::mouseRelease(Handle(), Qt::LeftButton, {}, pos);
    }
    void Click(QWidget *w) { Click(w, w->rect().center()); }
    // The left edge of the field's character at index, for clicks on it.
    QPoint CharAt(int index) const {
        // The width is measured on Shown(), the text as drawn with "_" at empty positions, since
        // "_" and a space can differ in width. The last pixel added puts the point just inside the
        // character. This holds only while the text fits the field unsqueezed.
        const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        const QString shown = QString::fromLatin1(edit->Model().Shown());
        return {frame + 2 + edit->fontMetrics().horizontalAdvance(shown.left(index)) + 1, edit->height() / 2};
    }

    // Has to be declared first: the initializers below pass its address as parent. It owns the
    // three children and deletes them, and their creation order is also the Tab order: first,
    // edit, close.
    QWidget top;
    QPushButton *first = new QPushButton("First", &top);
    TCountingEdit *edit = new TCountingEdit(&top);
    QPushButton *close = new QPushButton("Close", &top);
};

// Class name and message joined the way notify() joins them.
const QString kEditError = "EDBEditError: Invalid input value.  Use escape key to abandon changes";

} // namespace

class MaskEditTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function, and again before each data row.
    void init() {
        App()->reports.clear();
        App()->showReportBox = false;
        App()->boxTookActivation = false;
    }

    // Entering with Tab selects all ten characters. SetText fires once; the first typed digit then
    // fires twice, once for blanking the selection and once for the digit itself; the other three
    // digits fire once each. That makes the six texts in the list. The handler reads Text() during
    // the event, so each entry also proves that the text was already updated when the event fired.
    void keysReachTheFieldAndEachChangeFiresAtOnce() {
        TWindow w;
        QStringList seen;
        QObject::connect(w.edit, &TMaskEdit::OnChange, w.edit, [&](QObject *sender) {
            QCOMPARE(sender, w.edit);
            seen << w.edit->Text();
        });
        w.edit->SetText("03/05/2024");
        w.Key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.edit);
        QCOMPARE(w.edit->Model().SelLength(), 10);
        w.Type("0115");
        QCOMPARE(seen,
                 QStringList({"03/05/2024", "  /  /    ", "0 /  /    ", "01/  /    ", "01/1 /    ", "01/15/    "}));
        // The caret stands on the year's first position, 6, so the selection covers positions 4 to
        // 6: the 5, the separator and an empty place. Deleting it can therefore change only the 5.
        w.Key(Qt::Key_Left, Qt::ShiftModifier);
        w.Key(Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(w.edit->Text(), "01/1 /    ");
        QCOMPARE(w.edit->beeps, 0);
    }

    // The field is neither shown nor focused here, and no event loop runs between a write and its
    // check, so an event that was queued rather than fired directly would be missed.
    void writeFromCodeFiresOnceBeforeItReturns() {
        TMaskEdit edit;
        int changes = 0;
        QObject::connect(&edit, &TMaskEdit::OnChange, &edit, [&] { ++changes; });
        edit.SetText("03/05/2024");
        QCOMPARE(changes, 1);
        // Writing the text the field already has fires nothing, so the count stays at 1.
        edit.setProperty("text", "03/05/2024");
        QCOMPARE(changes, 1);
        edit.setProperty("text", "04/29/2025");
        QCOMPARE(changes, 2);
        QCOMPARE(edit.property("text").toString(), "04/29/2025");
    }

    void refusedKeysBeep() {
        TWindow w;
        w.edit->SetText("03/05/2024");
        w.Key(Qt::Key_Tab);
        // The key is refused, yet it has already blanked the selected text by the time it beeps.
        w.Key(Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(w.edit->Text(), "  /  /    ");
        QCOMPARE(w.edit->beeps, 1);
        // The letter, the space and Ctrl+Q add one beep each, which takes the count from 1 to 4.
        w.Type("a ");
        w.Key(Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(w.edit->beeps, 4);
        // A typed separator moves the caret to the next part without a beep: the first goes from
        // month to day, the 1 lands in the day's first place, and the second leaves the day half
        // filled.
        w.Type("/1/");
        QCOMPARE(w.edit->Text(), "  /1 /    ");
        QCOMPARE(w.edit->beeps, 4);
    }

    void clipboardKeys() {
        TWindow w;
        w.edit->SetText("03/05/2024");
        w.Key(Qt::Key_Tab);
        w.Key(Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), "03/05/2024");
        QGuiApplication::clipboard()->setText("01152005");
        // Created after SetText so that it counts the paste alone. Eight pasted digits over a full
        // selection give one event, unlike typing, where blanking and each digit fire separately.
        QSignalSpy changes(w.edit, &TMaskEdit::OnChange);
        w.Key(Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(w.edit->Text(), "01/15/2005");
        QCOMPARE(changes.count(), 1);
    }

    // Ctrl+C, Ctrl+V and Ctrl+X do what Ctrl+Insert, Shift+Insert, and
    // Ctrl+Insert then Shift+Delete do: the same text, caret, selection, change
    // events and clipboard from the same start, and no beep (typed as control
    // characters they would blank the selection first).
    void ctrlKeysDoWhatTheClipboardKeysDo_data() {
        // Key names are separated by spaces and "S-" adds Shift. An empty value keeps the full
        // selection that Tab makes.
        QTest::addColumn<QString>("select"); // keys after entering the field with Tab
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QChar>("ctrl");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("copied");
        const auto row = [](const char *name, const char *select, const char *clipboard, char ctrl, const char *text,
                            const char *copied) {
            QTest::newRow(name) << QString(select) << QString(clipboard) << QChar(ctrl) << QString(text)
                                << QString(copied);
        };
        row("Ctrl+C copies the whole text", "", "x", 'C', "03/05/2024", "03/05/2024");
        // A Shift step selects both the character the caret was on and the one it moves to, so one
        // step from Home covers both digits of the month.
        row("Ctrl+C copies the month", "Home S-Right", "x", 'C', "03/05/2024", "03");
        row("Ctrl+V over the whole text", "", "01152005", 'V', "01/15/2005", "01152005");
        // The second Right goes from position 1 over the separator to 3, so the selection is
        // positions 3 and 4, the day.
        row("Ctrl+V over the day", "Home Right Right S-Right", "12", 'V', "03/12/2024", "12");
        // The two Shift steps reach from position 0 over the separator to 3, selecting "03/0". The
        // paste fills just those four places, and the 5 behind them stays, which gives day 25.
        row("Ctrl+V over month, separator and a digit", "Home S-Right S-Right", "11/2", 'V', "11/25/2024", "11/2");
        // A letter uses up its place and leaves it blank instead of being skipped, so the
        // characters after it keep their positions.
        row("Ctrl+V of letters over the whole text", "", "ab/12/2005", 'V', "  /12/2005", "ab/12/2005");
        // With nothing selected the paste overwrites from the caret and does not push digits to
        // the right.
        row("Ctrl+V at the caret", "Home", "9", 'V', "93/05/2024", "9");
        row("Ctrl+X cuts the whole text", "", "x", 'X', "  /  /    ", "03/05/2024");
        row("Ctrl+X cuts the year", "End S-Left S-Left S-Left S-Left", "x", 'X', "03/05/    ", "2024");
        // Without a selection, copying and cutting act on the one character under the caret.
        row("Ctrl+X cuts the caret's digit", "Home", "x", 'X', " 3/05/2024", "0");
    }
    void ctrlKeysDoWhatTheClipboardKeysDo() {
        QFETCH(QString, select);
        QFETCH(QString, clipboard);
        QFETCH(QChar, ctrl);
        QFETCH(QString, text);
        QFETCH(QString, copied);
        // The field's state after keys, from the same start, as one line.
        const auto after = [&](const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> &keys) {
            TWindow w;
            w.edit->SetText("03/05/2024");
            w.Key(Qt::Key_Tab);
            for (const QString &key : select.split(' ', Qt::SkipEmptyParts)) {
                const bool shift = key.startsWith("S-");
                const QString name = shift ? key.mid(2) : key;
                // Any name other than the three tested for counts as Right.
                const Qt::Key code = name == "Home"   ? Qt::Key_Home
                                     : name == "End"  ? Qt::Key_End
                                     : name == "Left" ? Qt::Key_Left
                                                      : Qt::Key_Right;
                w.Key(code, shift ? Qt::ShiftModifier : Qt::NoModifier);
            }
            QGuiApplication::clipboard()->setText(clipboard);
            // Starts counting after the setup and the selecting keys, so only the keys under test
            // contribute.
            QSignalSpy changes(w.edit, &TMaskEdit::OnChange);
            for (const auto &[key, modifiers] : keys)
                w.Key(key, modifiers);
            const TMaskEditModel &m = w.edit->Model();
            // The first two values go in with one arg() call, so a percent sign in the field's
            // text could not be taken for a later placeholder.
            return QString("text '%1', clipboard '%2', caret %3, selection %4+%5, %6 changes, %7 beeps")
                .arg(w.edit->Text(), QGuiApplication::clipboard()->text())
                .arg(m.Caret())
                .arg(m.SelStart())
                .arg(m.SelLength())
                .arg(changes.count())
                .arg(w.edit->beeps);
        };
        const Qt::Key letter = ctrl == 'C' ? Qt::Key_C : ctrl == 'V' ? Qt::Key_V : Qt::Key_X;
        const QString byCtrl = after({{letter, Qt::ControlModifier}});
        const QString byClipboardKeys =
            ctrl == 'C'   ? after({{Qt::Key_Insert, Qt::ControlModifier}})
            : ctrl == 'V' ? after({{Qt::Key_Insert, Qt::ShiftModifier}})
                          : after({{Qt::Key_Insert, Qt::ControlModifier}, {Qt::Key_Delete, Qt::ShiftModifier}});
        // Equality alone would also pass if both ways were wrong in the same manner, so the result
        // is then checked against the row's expected text and clipboard.
        QCOMPARE(byCtrl, byClipboardKeys);
        QVERIFY2(byCtrl.startsWith(QString("text '%1', clipboard '%2',").arg(text, copied)), qPrintable(byCtrl));
        QVERIFY2(byCtrl.endsWith(" 0 beeps"), qPrintable(byCtrl));
    }

    void enteringWithTheMouseKeepsTheCaretWhereClicked() {
        TWindow w;
        w.edit->SetText("03/05/2024");
        // Index 7 is the year's second digit. Unlike Tab, which selects everything, a click has to
        // leave the selection empty.
        w.Click(w.edit, w.CharAt(7));
        QCOMPARE(QApplication::focusWidget(), w.edit);
        QCOMPARE(w.edit->Model().Caret(), 7);
        QCOMPARE(w.edit->Model().SelLength(), 0);
    }

    // A text wider than the field is squeezed: a click at its right end hits the last digit.
    void squeezedTextKeepsEveryDigitClickable() {
        TWindow w;
        w.edit->setGeometry(100, 10, 40, 24);
        // The five-digit year makes eleven characters, so the last digit has index 10, one more
        // than in an ordinary date.
        w.edit->SetText("10/11/10001");
        const int frame = w.edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w.edit);
        // Three pixels inside the right frame is where the last digit lands only if the click is
        // converted with the squeezed widths; CharAt() measures unsqueezed text and would not
        // serve here.
        w.Click(w.edit, {w.edit->width() - frame - 3, w.edit->height() / 2});
        QCOMPARE(w.edit->Model().Caret(), 10);
    }

    void failedCheckEndsTheInputThatWouldLeave_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("Tab") << "Tab";
        QTest::newRow("Shift+Tab") << "Backtab";
        QTest::newRow("Enter") << "Enter";
        QTest::newRow("press on Close button") << "Close";
        QTest::newRow("press on the control before") << "First";
        // The box opens inside notify() while the failed Tab is still being handled, so the field
        // loses and regains the activation with the invalid text in it.
        QTest::newRow("with a report box taking the activation") << "TabWithBox";
    }

    void failedCheckEndsTheInputThatWouldLeave() {
        QFETCH(QString, action);
        TWindow w;
        QSignalSpy closeClicks(w.close, &QPushButton::clicked);
        QSignalSpy firstClicks(w.first, &QPushButton::clicked);
        w.edit->SetText("03/05/2024");
        w.Key(Qt::Key_Tab);
        // Replaces the selected date with "01/15/20  ". The year has only two of its four digits,
        // which makes the check fail.
        w.Type("011520");
        // Counts from here on, so the zero expected below means that the failed check itself
        // changes no text.
        QSignalSpy changes(w.edit, &TMaskEdit::OnChange);
        App()->showReportBox = action == "TabWithBox";

        if (action == "Tab" || action == "TabWithBox")
            w.Key(Qt::Key_Tab);
        else if (action == "Backtab")
            w.Key(Qt::Key_Backtab, Qt::ShiftModifier);
        else if (action == "Enter")
            w.Key(Qt::Key_Return);
        else
            w.Click(action == "Close" ? w.close : w.first);

        // Exactly one report, also in the row with the box: losing the activation to the box must
        // not run the check a second time.
        QCOMPARE(App()->reports, QStringList{kEditError});
        // Guards the box row against passing for nothing: it counts only if the box really became
        // the active window. In the other rows both values are false.
        QCOMPARE(App()->boxTookActivation, App()->showReportBox);
        QCOMPARE(w.edit->beeps, 1);
        QVERIFY(w.top.isVisible());
        // The check fails on the press, so the button never sees a full press and release, and
        // neither click is emitted.
        QCOMPARE(closeClicks.count(), 0);
        QCOMPARE(firstClicks.count(), 0);
        // Retried for a while because activation can come back through the event loop some time
        // after the box has closed.
        QTRY_COMPARE(QApplication::focusWidget(), w.edit);
        QCOMPARE(w.edit->Text(), "01/15/20  ");
        // Position 8 is the first empty place of the year, where typing stopped, so the user can
        // go on from there.
        QCOMPARE(w.edit->Model().Caret(), 8);
        QCOMPARE(w.edit->Model().SelLength(), 0);
        QCOMPARE(changes.count(), 0);

        // Escape brings back the text from before the edit, and then the field may be left.
        w.Key(Qt::Key_Escape);
        QCOMPARE(w.edit->Text(), "03/05/2024");
        w.Key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.close);
        // Still the one report from before: Escape restored the text, and leaving with it raised
        // nothing new.
        QCOMPARE(App()->reports.count(), 1);
    }

    void passedCheckLetsThePressThrough() {
        TWindow w;
        w.Key(Qt::Key_Tab);
        // The two separators skip month and day, so only the year is filled. A blank month and day
        // pass the check, while a year of two digits, as in the test above, does not.
        w.Type("//2005");
        QCOMPARE(w.edit->Text(), "  /  /2005");
        w.Click(w.close);
        QVERIFY(App()->reports.isEmpty());
        QVERIFY(!w.top.isVisible());
    }

    // The same short year that fails when typed is let through here, because text written by
    // SetText does not count as a user's edit.
    void unmodifiedFieldIsNeverChecked() {
        TWindow w;
        w.edit->SetText("01/15/20");
        w.Key(Qt::Key_Tab);
        w.Key(Qt::Key_Tab);
        QVERIFY(App()->reports.isEmpty());
        QCOMPARE(QApplication::focusWidget(), w.close);
    }

    // A handler's exception leaves the key's handling at notify(), after the text changed.
    void handlerExceptionReachesNotify() {
        TWindow w;
        int calls = 0;
        // The first key fires twice even over an empty field: once for blanking the selection that
        // Tab made, once for the digit. Throwing on the second call hits the event after the 1 is
        // in place.
        QObject::connect(w.edit, &TMaskEdit::OnChange, w.edit, [&] {
            if (++calls == 2)
                throw core::Exception("handler failed");
        });
        w.Key(Qt::Key_Tab);
        w.Type("1");
        QCOMPARE(App()->reports, QStringList{"Exception: handler failed"});
        QCOMPARE(w.edit->Text(), "1 /  /    ");
        // Landing behind the 1 shows that the exception did not stop the caret from moving on.
        // This is the third call, so the handler no longer throws.
        w.Type("2");
        QCOMPARE(w.edit->Text(), "12/  /    ");
        QCOMPARE(App()->reports.count(), 1);
    }

    void uiFileSetsTextAndNameBeforeConnecting() {
        QWidget form;
        Ui::MaskEditForm ui;
        ui.setupUi(&form);
        QCOMPARE(ui.BreedingDate->Text(), "03/05/2024");
        // The form connects the field's change event so that it hides this widget. Still unhidden
        // here means the text from the form was set before that connection. isHidden() is used
        // because the form is never shown, and isVisible() would be false either way.
        QVERIFY(!ui.ChangeSeen->isHidden());
        ui.BreedingDate->SetText("04/29/2025");
        QVERIFY(ui.ChangeSeen->isHidden());

        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(ui.BreedingDate);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QCOMPARE(accessible->text(QAccessible::Name), "Breeding date");
        QCOMPARE(accessible->text(QAccessible::Value), "04/29/2025");
    }

    // Review keys and braille read the field as drawn; its words are the date's parts.
    void accessibleTextByCharacterAndWord_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("boundary");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        // The text read is "12/__/2024", with the caret at 6. Offset -1 stands for the end and -2
        // for the caret. Words are 0 to 2, 3 to 5 and 6 to 10, with each separator a word of its
        // own for "at", while "before" and "after" pass over separators.
        const int c = QAccessible::CharBoundary, w = QAccessible::WordBoundary;
        QTest::newRow("character at an empty position") << "at" << c << 4 << "_" << 4 << 5;
        QTest::newRow("character at a separator") << "at" << c << 2 << "/" << 2 << 3;
        QTest::newRow("character behind the text") << "at" << c << 10 << "" << 10 << 10;
        QTest::newRow("character before the caret (-2)") << "before" << c << -2 << "/" << 5 << 6;
        QTest::newRow("character after an empty position") << "after" << c << 4 << "/" << 5 << 6;
        QTest::newRow("line at the end is the whole text")
            << "at" << int(QAccessible::LineBoundary) << 10 << "12/__/2024" << 0 << 10;
        // When nothing is found, the text is empty and both ends are equal: 10 when looking
        // forward or past the end, 0 when looking back.
        QTest::newRow("no line after the text") << "after" << int(QAccessible::LineBoundary) << 3 << "" << 10 << 10;
        QTest::newRow("word at the month") << "at" << w << 1 << "12" << 0 << 2;
        QTest::newRow("word at the empty day") << "at" << w << 3 << "__" << 3 << 5;
        QTest::newRow("word at a separator is the separator") << "at" << w << 5 << "/" << 5 << 6;
        QTest::newRow("word at the caret (-2)") << "at" << w << -2 << "2024" << 6 << 10;
        QTest::newRow("word at the end (-1)") << "at" << w << -1 << "" << 10 << 10;
        // From inside the year the search steps over the separator at 5 and returns the whole
        // empty day, not the part of the year in front of the offset.
        QTest::newRow("word before the year") << "before" << w << 8 << "__" << 3 << 5;
        QTest::newRow("word before a separator") << "before" << w << 2 << "12" << 0 << 2;
        QTest::newRow("word before the end") << "before" << w << 10 << "2024" << 6 << 10;
        QTest::newRow("no word before the month") << "before" << w << 1 << "" << 0 << 0;
        QTest::newRow("word after the month") << "after" << w << 0 << "__" << 3 << 5;
        QTest::newRow("word after a separator") << "after" << w << 5 << "2024" << 6 << 10;
        QTest::newRow("no word after the year") << "after" << w << 7 << "" << 10 << 10;
    }
    void accessibleTextByCharacterAndWord() {
        QFETCH(QString, where);
        QFETCH(int, boundary);
        QFETCH(int, offset);
        TWindow w;
        w.edit->SetText("12/  /2024");
        // Puts the caret on the year's first digit, which the rows with offset -2 rely on.
        w.Click(w.edit, w.CharAt(6));
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(w.edit)->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, -1), "12/__/2024");
        QCOMPARE(text->characterCount(), 10);
        QCOMPARE(text->cursorPosition(), 6);
        // No row expects -3, so an output left unset by the call fails the comparison.
        int start = -3, end = -3;
        const auto type = QAccessible::TextBoundaryType(boundary);
        const QString got = where == "at"       ? text->textAtOffset(offset, type, &start, &end)
                            : where == "before" ? text->textBeforeOffset(offset, type, &start, &end)
                                                : text->textAfterOffset(offset, type, &start, &end);
        QTEST(got, "text");
        QTEST(start, "start");
        QTEST(end, "end");
    }

    void accessibleCaretSelectionAndGeometryFollowTheUser() {
        TWindow w;
        w.edit->SetText("03/05/2024");
        // Fetched once, before any input, so the checks below also show that the same interface
        // keeps following the field's state.
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(w.edit)->textInterface();
        w.Key(Qt::Key_Tab);
        int start = -1, end = -1;
        QCOMPARE(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        QCOMPARE(QPair(start, end), QPair(0, 10));
        QCOMPARE(text->cursorPosition(), 10);
        w.Type("0115");
        QCOMPARE(text->selectionCount(), 0);
        QCOMPARE(text->cursorPosition(), 6);    // over the second separator, on the year
        w.Key(Qt::Key_Left, Qt::ShiftModifier); // from the year's first digit over the separator
        text->selection(0, &start, &end);
        // The end is exclusive: 4 to 7 covers the day's second digit, the separator and the year's
        // first place.
        QCOMPARE(QPair(start, end), QPair(4, 7));

        // Character rectangles are in screen coordinates, so the field's own rectangle has to be
        // converted before the two are compared.
        const QRect field(w.edit->mapToGlobal(QPoint(0, 0)), w.edit->size());
        int left = field.left();
        for (int i = 0; i < text->characterCount(); ++i) {
            const QRect r = text->characterRect(i);
            QVERIFY2(field.contains(r), qPrintable(QString("character %1").arg(i)));
            // Rectangles must run from left to right. QRect::right() is the last column inside a
            // rectangle, so neighbours may share at most that one column.
            QVERIFY(r.left() >= left);
            left = r.right();
            QCOMPARE(text->offsetAtPoint(r.center()), i);
        }
        // Index 10 equals the character count and so lies behind the last character, which gives
        // an empty rectangle.
        QCOMPARE(text->characterRect(10), QRect());
        QCOMPARE(text->offsetAtPoint(field.topLeft() - QPoint(1, 1)), -1);

        text->setCursorPosition(2); // a separator: the caret goes on to the day, as a click does
        QCOMPARE(text->cursorPosition(), 3);
        text->setSelection(0, 0, 5);
        QCOMPARE(w.edit->Model().SelLength(), 5);
        text->removeSelection(0);
        QCOMPARE(text->selectionCount(), 0);
    }

    // Assistive technology edits as the user does: a paste over the range, or Delete.
    void accessibleEditsFollowTheMaskRules_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("changes");
        // Every row starts from "01/15/____". Inserted text overwrites places instead of shifting
        // them, and an edit that alters nothing fires no event.
        QTest::newRow("insert the year") << "insert" << 6 << 6 << "2005"
                                         << "01/15/2005" << 1;
        // Position 2 holds a separator, so the 7 goes to the day's first place and replaces the 1,
        // which turns 15 into 75.
        QTest::newRow("insert at a separator goes on to the day") << "insert" << 2 << 2 << "7"
                                                                  << "01/75/____" << 1;
        QTest::newRow("insert a letter blanks its position") << "insert" << 0 << 0 << "a2"
                                                             << "_2/15/____" << 1;
        QTest::newRow("insert behind the text changes nothing") << "insert" << 10 << 10 << "5"
                                                                << "01/15/____" << 0;
        QTest::newRow("replace the whole text, separators matched") << "replace" << 0 << 10 << "03/05/2024"
                                                                    << "03/05/2024" << 1;
        // Writing the 1 and blanking the rest of the range together count as a single change.
        QTest::newRow("replace a part blanks the rest of it") << "replace" << 0 << 2 << "1"
                                                              << "1_/15/____" << 1;
        QTest::newRow("delete the day") << "delete" << 3 << 5 << ""
                                        << "01/__/____" << 1;
        QTest::newRow("delete one digit") << "delete" << 1 << 2 << ""
                                          << "0_/15/____" << 1;
        QTest::newRow("delete a separator changes nothing") << "delete" << 2 << 3 << ""
                                                            << "01/15/____" << 0;
    }
    void accessibleEditsFollowTheMaskRules() {
        QFETCH(QString, edit);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, text);
        // The field has no window and no focus, so these edits must work without the user being in
        // it.
        TCountingEdit field;
        field.SetText("01/15/");
        int changes = 0;
        QObject::connect(&field, &TMaskEdit::OnChange, &field, [&] { ++changes; });
        QAccessibleEditableTextInterface *editable =
            QAccessible::queryAccessibleInterface(&field)->editableTextInterface();
        QVERIFY(editable);
        if (edit == "insert")
            editable->insertText(start, text);
        else if (edit == "replace")
            editable->replaceText(start, end, text);
        else
            editable->deleteText(start, end);
        QTEST(QString::fromLatin1(field.Model().Shown()), "shown");
        QTEST(changes, "changes");
        // The rows with no change also show that SetText alone leaves the field unmodified.
        QCOMPARE(field.Model().Modified(), changes > 0); // so the check on leaving applies
        QCOMPARE(field.beeps, 0);
    }

    void disabledFieldIsNotEditable() {
        TMaskEdit field;
        field.SetText("01/15/2005");
        field.setEnabled(false);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&field);
        QVERIFY(!accessible->editableTextInterface());
        QVERIFY(!accessible->state().editable);
        // Called directly, past the accessibility interface, to check that the field's own editing
        // methods also leave a disabled field alone.
        field.PasteOver(0, 10, "03/05/2024");
        field.DeleteCharacters(0, 10);
        QCOMPARE(field.Text(), "01/15/2005");
    }
};

} // namespace tovanel::platform

// The application has to exist before any widget and be of this class, because App() casts to it.
// The result of qExec() becomes the exit code, so it is zero only if no test failed.
int main(int argc, char **argv) {
    tovanel::platform::TReportingApplication app(argc, argv);
    tovanel::platform::MaskEditTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "mask_edit_test.moc"

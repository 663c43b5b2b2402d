// One keystroke end to end: a digit typed into the breeding date of the real
// main window until both birthing dates are written. The windows are created
// as main() creates them, under a fixed today and the default date settings,
// on the offscreen platform unless QT_QPA_PLATFORM names another.
//
// The key enters where a platform plugin hands real input to Qt: the window
// system interface of the window (qt_handleKeyEvent, the synchronous delivery
// that QTest::keyClick uses), so the shortcut override, the application's
// notify, the date field's watch on the window and its key handling all run,
// for the press and the release.
#include "about_box.h"
#include "main_window.h"
#include "ui_main_window.h"

#include "core/gestation_table.h"
#include "platform/application.h"
#include "platform/run_time.h"

#include <QtTest>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

using namespace tovanel;
using app::AboutBox;
using app::Form1;

namespace {

// Two dates that differ in every digit, and every text on the way from one to
// the other reads as a date: each keystroke changes the text and recomputes.
constexpr const char *kDates[] = {"12261916", "01152005"};

int BirthingWrites = 0; // the latest birthing date's change events

// Where the typing stands; the field keeps its text from one benchmark to the next.
class TTyping {
public:
    // The field starts on the second date, so that the first digit already makes a date.
    TTyping() : field_(Form1->ui->BreedingDate), window_(Form1->windowHandle()) {
        field_->SetText(QStringLiteral("01/15/2005"));
    }

    // The next digit, and before the first of each date the caret back to the start.
    char Next() {
        if (digit_ == 8) {
            digit_ = 0;
            date_ ^= 1;
        }
        if (digit_ == 0)
            QTest::keyClick(window_, Qt::Key_Home);
        return kDates[date_][digit_++];
    }

    // The press and release as the window system delivers them; nothing else runs.
    void Key(char digit) {
        const QString text(QLatin1Char{digit});
        qt_handleKeyEvent(window_, QEvent::KeyPress, Qt::Key_0 + (digit - '0'), Qt::NoModifier, text);
        qt_handleKeyEvent(window_, QEvent::KeyRelease, Qt::Key_0 + (digit - '0'), Qt::NoModifier, text);
    }

    // What the fields show must be what the core computes for the typed text.
    bool Agrees() const {
        const platform::TRunTime &run = platform::RunTime();
        const core::TBirthingRange range =
            core::BirthingRange(core::DateFromText(field_->Text().toStdString(), run.DateSettings, run.Today),
                                Form1->ui->AnimalListBox->ItemIndex(), run.DateSettings);
        return Form1->ui->BirthingDate1->Text().toStdString() == range.Earliest &&
               Form1->ui->BirthingDate2->Text().toStdString() == range.Latest;
    }

private:
    platform::TMaskEdit *field_;
    QWindow *window_;
    int date_ = 0;
    int digit_ = 0;
};

using Clock = std::chrono::steady_clock;

// The time from the key's arrival to the second birthing date's write. The
// repaint the key asks for runs afterwards, untimed, as the event loop would.
TTyping *Typing = nullptr;

void BM_Keystroke(benchmark::State &state) {
    TTyping &typing = *Typing;
    for (auto _ : state) {
        const char digit = typing.Next();
        const int writes = BirthingWrites;
        const auto start = Clock::now();
        typing.Key(digit);
        const auto stop = Clock::now();
        if (BirthingWrites != writes + 1) {
            state.SkipWithError("a keystroke did not write the birthing dates once");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        QCoreApplication::processEvents();
    }
    if (!typing.Agrees())
        state.SkipWithError("the birthing dates disagree with the core");
}
BENCHMARK(BM_Keystroke)->UseManualTime();

// The same keystroke with the event processing that follows it, the repaint of
// the three fields included: QTest::keyClick, which processes the pending
// events after the press and after the release.
void BM_KeystrokeAndRepaint(benchmark::State &state) {
    TTyping &typing = *Typing;
    QWindow *window = Form1->windowHandle();
    for (auto _ : state) {
        const char digit = typing.Next();
        const auto start = Clock::now();
        QTest::keyClick(window, digit);
        const auto stop = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    if (!typing.Agrees())
        state.SkipWithError("the birthing dates disagree with the core");
}
BENCHMARK(BM_KeystrokeAndRepaint)->UseManualTime();

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::SetRunTime({.Today = [] { return core::TCivilDate{2024, 3, 5}; }});
    platform::TApplication application(argc, argv);
    application.CreateForm(Form1);
    application.CreateForm(AboutBox);
    Form1->Show();
    if (!QTest::qWaitForWindowActive(Form1)) {
        std::fprintf(stderr, "the main window did not become active\n");
        return 1;
    }
    QObject::connect(Form1->ui->BirthingDate2, &platform::TMaskEdit::OnChange, [](QObject *) { ++BirthingWrites; });
    Form1->ui->BreedingDate->setFocus(Qt::TabFocusReason);
    if (QApplication::focusWidget() != Form1->ui->BreedingDate) {
        std::fprintf(stderr, "the breeding date did not take the focus\n");
        return 1;
    }
    TTyping typing;
    Typing = &typing;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

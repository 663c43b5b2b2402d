// The application object: the title, the default error reporting, creating
// forms, the start-up failure report, and every way of ending, the last by
// running a real program (test_program.cpp) as a subprocess.
#include "message_box_answerer.h"
#include "test_forms.h"
#include "ui_test_form.h"

#include "core/exception.h"
#include "platform/application.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <stdexcept>

using namespace tovanel;
using platform::Application;
using test::TTestForm;

Q_DECLARE_METATYPE(std::shared_ptr<const std::exception>)

namespace {

class ELongClassNameOfFortyCharactersOrSo : public core::Exception {
public:
    using core::Exception::Exception;
    const char *ClassName() const override { return "ELongClassNameOfFortyCharactersOrSo"; }
};

// What the test program said, with its exit code.
struct TRun {
    int ExitCode = -1;
    QProcess::ExitStatus Status = QProcess::CrashExit;
    QString Output;
};

TRun RunTestProgram(const QString &Program, const QString &Mode) {
    QProcess Process;
    Process.start(Program, {Mode});
    TRun Run;
    if (!Process.waitForFinished(20000))
        return Run;
    Run.ExitCode = Process.exitCode();
    Run.Status = Process.exitStatus();
    Run.Output = QString::fromUtf8(Process.readAllStandardOutput());
    return Run;
}

// The code location differs between builds; the rest of the text is exact.
QString WithoutLocation(QString Text) {
    return Text.replace(QRegularExpression(" at [0-9A-F]{8}\\.\n"), " at LOCATION.\n");
}

} // namespace

class TApplicationTest : public QObject {
    Q_OBJECT
    TTestForm *MainForm = nullptr;
    TMessageBoxAnswerer Answerer;

private slots:
    void initTestCase() {
        Application()->CreateForm(MainForm);
        MainForm->show();
        QVERIFY(QTest::qWaitForWindowActive(MainForm));
    }

    void init() {
        Answerer.Shown.clear();
        Answerer.WhileShown = nullptr;
    }

    void ProgramTitle_data() {
        QTest::addColumn<QString>("FileName");
        QTest::addColumn<QString>("Title");
        QTest::newRow("upper case with extension") << "PELORIN.EXE" << "Pelorin";
        QTest::newRow("in a directory") << "/opt/old apps/PELORIN.EXE" << "Pelorin";
        QTest::newRow("installed program keeps its lower-case first letter") << "/usr/bin/tovanel" << "tovanel";
        QTest::newRow("cut at the first dot") << "Setup.Tool.exe" << "Setup";
        QTest::newRow("dot in the directory only") << "/home/u/bin.d/MiXeD" << "Mixed";
        QTest::newRow("non-ASCII letters") << "ÉTABLE.EXE" << "Étable";
        QTest::newRow("one character") << "X" << "X";
        QTest::newRow("nothing before the dot") << ".hidden" << "";
    }
    void ProgramTitle() {
        QFETCH(QString, FileName);
        QFETCH(QString, Title);
        QCOMPARE(platform::ProgramTitle(FileName), Title);
    }

    void ErrorReport_data() {
        QTest::addColumn<std::shared_ptr<const std::exception>>("Error");
        QTest::addColumn<QString>("Text");
        QTest::newRow("message gets a period")
            << std::shared_ptr<const std::exception>(new core::Exception("Something failed"))
            << "Something failed.";
        QTest::newRow("period added also after a period")
            << std::shared_ptr<const std::exception>(
                   new core::Exception("Invalid input value.  Use escape key to abandon changes."))
            << "Invalid input value.  Use escape key to abandon changes..";
        QTest::newRow("date field message")
            << std::shared_ptr<const std::exception>(
                   new core::Exception("Invalid input value.  Use escape key to abandon changes"))
            << "Invalid input value.  Use escape key to abandon changes.";
        QTest::newRow("text shown as it is, not as markup")
            << std::shared_ptr<const std::exception>(new core::Exception("<b>bold</b> & co"))
            << "<b>bold</b> & co.";
        QTest::newRow("standard library exception")
            << std::shared_ptr<const std::exception>(new std::out_of_range("Index out of range"))
            << "Index out of range.";
    }
    void ErrorReport() {
        QFETCH(std::shared_ptr<const std::exception>, Error);
        QFETCH(QString, Text);
        Application()->ShowException(*Error);
        QCOMPARE(Answerer.Shown.size(), 1u);
        const TShownBox &Box = Answerer.Shown.front();
        QCOMPARE(Box.Text, Text);
        QCOMPARE(Box.Caption, QString("application_test"));
        QCOMPARE(Box.Icon, QMessageBox::Critical);
        QCOMPARE(Box.ButtonCount, 1);
        QCOMPARE(Box.Buttons, QMessageBox::Ok);
        QVERIFY(!Box.HasParent);
        QVERIFY(Box.Modal);
    }

    // An exception thrown by a handler of a click ends the handler, is
    // reported with the program's windows blocked, and the program goes on
    // where it was.
    void ErrorReportFromHandler() {
        MainForm->activateWindow();
        QTRY_VERIFY(MainForm->isActiveWindow());
        QPushButton *Button = MainForm->ui->Button1;
        const int Activations = MainForm->Activations;
        QWidget *GrabberWhileShown = MainForm;
        bool BoxIsModal = false;
        std::size_t StepsAfterBlockedClick = 0;
        MainForm->WhenClicked = [&] {
            MainForm->ui->ListBox1->grabMouse();
            throw core::Exception("Handler failed");
        };
        Answerer.WhileShown = [&](QMessageBox &Box) {
            GrabberWhileShown = QWidget::mouseGrabber();
            BoxIsModal = QApplication::activeModalWidget() == &Box;
            QTest::mouseClick(MainForm->windowHandle(), Qt::LeftButton, {},
                              Button->geometry().center());
            StepsAfterBlockedClick = MainForm->ClickSteps.size();
        };
        MainForm->ClickSteps.clear();

        QTest::mouseClick(Button, Qt::LeftButton);

        QCOMPARE(Answerer.Shown.size(), 1u);
        QCOMPARE(Answerer.Shown.front().Text, QString("Handler failed."));
        QCOMPARE(MainForm->ClickSteps, std::vector<int>{1});
        QCOMPARE(GrabberWhileShown, nullptr);
        QVERIFY(BoxIsModal);
        QCOMPARE(StepsAfterBlockedClick, 1u);
        QVERIFY(!Button->isDown());
        QTRY_VERIFY(MainForm->isActiveWindow());
        QCOMPARE(MainForm->Activations, Activations);

        MainForm->WhenClicked = nullptr;
        QTest::mouseClick(Button, Qt::LeftButton);
        QCOMPARE(MainForm->ClickSteps, (std::vector<int>{1, 1, 2}));
    }

    // What leaves the handling of an event otherwise is caught by the event
    // loop all the same.
    void ExceptionLeavingAnEventIsReported() {
        struct TFailingReceiver : QObject {
            bool event(QEvent *Event) override {
                if (Event->type() == QEvent::User)
                    throw core::Exception("Event failed");
                return QObject::event(Event);
            }
        } Receiver;
        QCoreApplication::postEvent(&Receiver, new QEvent(QEvent::User));
        QTRY_COMPARE(Answerer.Shown.size(), 1u);
        QCOMPARE(Answerer.Shown.front().Text, QString("Event failed."));
    }

    void ExceptionInCreationHandlerIsReportedAndTheFormCreated() {
        TTestForm *Form = nullptr;
        TTestForm *SeenInHandler = nullptr;
        TTestForm::WhenCreated = [&](TTestForm &) {
            SeenInHandler = Form;
            throw core::Exception("Create failed");
        };
        Application()->CreateForm(Form);
        TTestForm::WhenCreated = nullptr;

        QVERIFY(Form);
        QCOMPARE(SeenInHandler, Form);
        QVERIFY(Form->LayoutLoadedAtCreate);
        QCOMPARE(Form->Creates, 1);
        QCOMPARE(Answerer.Shown.size(), 1u);
        QCOMPARE(Answerer.Shown.front().Text, QString("Create failed."));
        QCOMPARE(Application()->MainForm(), MainForm);
    }

    void MissingLayoutRaisesEResNotFound() {
        test::TMissingForm *Form = nullptr;
        test::TMissingForm *SeenWhileLoading = nullptr;
        test::TMissingForm::WhenLoading = [&] { SeenWhileLoading = Form; };
        QString Message, ClassName;
        try {
            Application()->CreateForm(Form);
        } catch (const core::Exception &E) {
            Message = QString::fromStdString(E.Message());
            ClassName = E.ClassName();
        }
        test::TMissingForm::WhenLoading = nullptr;

        QCOMPARE(ClassName, QString("EResNotFound"));
        QCOMPARE(Message, QString("Resource TMissingForm not found"));
        QVERIFY(SeenWhileLoading);
        QCOMPARE(Form, nullptr);
        QVERIFY(Answerer.Shown.empty());
    }

    void StartupFailureReport_data() {
        QTest::addColumn<std::shared_ptr<const std::exception>>("Error");
        QTest::addColumn<QString>("Text");
        const QString Module = "Exception %1 in\nmodule application_test at LOCATION.\n%2\n";
        QTest::newRow("missing layout")
            << std::shared_ptr<const std::exception>(new platform::EResNotFound("TAboutBox"))
            << Module.arg("EResNotFound", "Resource TAboutBox not found.");
        QTest::newRow("message with its own period")
            << std::shared_ptr<const std::exception>(new core::EConvertError("Out of memory."))
            << Module.arg("EConvertError", "Out of memory.");
        QTest::newRow("empty message")
            << std::shared_ptr<const std::exception>(new core::Exception(""))
            << Module.arg("Exception", "");
        QTest::newRow("class name cut to 31 characters")
            << std::shared_ptr<const std::exception>(new ELongClassNameOfFortyCharactersOrSo("Long"))
            << Module.arg("ELongClassNameOfFortyCharacters", "Long.");
        QTest::newRow("standard library exception named by its type")
            << std::shared_ptr<const std::exception>(new std::runtime_error("Runtime failure"))
            << Module.arg("std::runtime_error", "Runtime failure.");
    }
    void StartupFailureReport() {
        QFETCH(std::shared_ptr<const std::exception>, Error);
        QFETCH(QString, Text);
        Application()->ShowStartupFailure(*Error);
        QCOMPARE(Answerer.Shown.size(), 1u);
        const TShownBox &Box = Answerer.Shown.front();
        QCOMPARE(Box.Caption, QString("Application Error"));
        QVERIFY2(Box.Text.contains(QRegularExpression(" at [0-9A-F]{8}\\.\n")), qPrintable(Box.Text));
        QCOMPARE(WithoutLocation(Box.Text), Text);
        QCOMPARE(Box.Icon, QMessageBox::Critical);
        QCOMPARE(Box.Buttons, QMessageBox::Ok);
    }

    // The subprocess answers its boxes itself; see test_program.cpp.
    void StartupFailureShowsTheReportAndEndsWithExitCode1() {
        const TRun Run = RunTestProgram(TEST_PROGRAM, "missing-layout");
        QCOMPARE(Run.Status, QProcess::NormalExit);
        QCOMPARE(Run.ExitCode, 1);
        QCOMPARE(WithoutLocation(Run.Output),
                 QString("box Application Error|Exception EResNotFound in\n"
                         "module platform_test_program at LOCATION.\n"
                         "Resource TMissingForm not found.\n\n"
                         "destroyed Test form\n"));
    }

    void ClosingTheMainFormEndsWithExitCode0() {
        const TRun Run = RunTestProgram(TEST_PROGRAM, "close");
        QCOMPARE(Run.Status, QProcess::NormalExit);
        QCOMPARE(Run.ExitCode, 0);
        // No check runs as the program ends, so no box either.
        QCOMPARE(Run.Output, QString("shown Test form\n"
                                     "activated Test form\n"
                                     "hidden Test form\n"
                                     "destroyed Test dialog\n"
                                     "destroyed Test form\n"));
    }

    void EndSignalClosesTheMainForm_data() {
        QTest::addColumn<int>("Signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void EndSignalClosesTheMainForm() {
        QFETCH(int, Signal);
        QProcess Process;
        Process.start(TEST_PROGRAM, {"run"});
        QString Output;
        QTRY_VERIFY_WITH_TIMEOUT((Output += QString::fromUtf8(Process.readAllStandardOutput()))
                                     .contains("shown Test dialog\n"),
                                 20000);
        QCOMPARE(::kill(pid_t(Process.processId()), Signal), 0);
        QVERIFY(Process.waitForFinished(20000));
        Output += QString::fromUtf8(Process.readAllStandardOutput());
        QCOMPARE(Process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(Process.exitCode(), 0);
        // Both forms vanish together, then go, the last created first.
        const QString End = Output.mid(Output.indexOf("hidden"));
        QVERIFY2(End == "hidden Test form\nhidden Test dialog\ndestroyed Test dialog\ndestroyed Test form\n",
                 qPrintable(Output));
    }

    void ErrorReportCaptionIsTheTitleCutTo63Characters() {
        QTemporaryDir Dir;
        QVERIFY(Dir.isValid());
        const QString Name = "PELORIN" + QString(63, 'X') + ".EXE";
        const QString Link = Dir.filePath(Name);
        QVERIFY(QFile::link(TEST_PROGRAM, Link));
        const TRun Run = RunTestProgram(Link, "report");
        QCOMPARE(Run.ExitCode, 0);
        const QString Title = "Pelorin" + QString(63, 'x');
        QCOMPARE(Title.size(), 70);
        QVERIFY2(Run.Output.contains("box " + Title.left(63) + "|Something failed.\n"), qPrintable(Run.Output));
    }
};

int main(int argc, char *argv[]) {
    platform::TApplication App(argc, argv);
    TApplicationTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "application_test.moc"

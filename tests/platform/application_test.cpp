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

TRun RunTestProgram(const QString &program, const QString &mode) {
    QProcess process;
    process.start(program, {mode});
    TRun run;
    if (!process.waitForFinished(20000))
        return run;
    run.ExitCode = process.exitCode();
    run.Status = process.exitStatus();
    run.Output = QString::fromUtf8(process.readAllStandardOutput());
    return run;
}

// The code location differs between builds; the rest of the text is exact.
QString WithoutLocation(QString text) {
    return text.replace(QRegularExpression(" at [0-9A-F]{8}\\.\n"), " at LOCATION.\n");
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
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("title");
        QTest::newRow("upper case with extension") << "PELORIN.EXE"
                                                   << "Pelorin";
        QTest::newRow("in a directory") << "/opt/old apps/PELORIN.EXE"
                                        << "Pelorin";
        QTest::newRow("installed program keeps its lower-case first letter") << "/usr/bin/tovanel"
                                                                             << "tovanel";
        QTest::newRow("cut at the first dot") << "Setup.Tool.exe"
                                              << "Setup";
        QTest::newRow("dot in the directory only") << "/home/u/bin.d/MiXeD"
                                                   << "Mixed";
        QTest::newRow("non-ASCII letters") << "ÉTABLE.EXE"
                                           << "Étable";
        QTest::newRow("one character") << "X"
                                       << "X";
        QTest::newRow("nothing before the dot") << ".hidden"
                                                << "";
    }
    void ProgramTitle() {
        QFETCH(QString, fileName);
        QFETCH(QString, title);
        QCOMPARE(platform::ProgramTitle(fileName), title);
    }

    void ErrorReport_data() {
        QTest::addColumn<std::shared_ptr<const std::exception>>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("message gets a period")
            << std::shared_ptr<const std::exception>(new core::Exception("Something failed")) << "Something failed.";
        QTest::newRow("period added also after a period")
            << std::shared_ptr<const std::exception>(
                   new core::Exception("Invalid input value.  Use escape key to abandon changes."))
            << "Invalid input value.  Use escape key to abandon changes..";
        QTest::newRow("date field message") << std::shared_ptr<const std::exception>(new core::Exception(
                                                   "Invalid input value.  Use escape key to abandon changes"))
                                            << "Invalid input value.  Use escape key to abandon changes.";
        QTest::newRow("text shown as it is, not as markup")
            << std::shared_ptr<const std::exception>(new core::Exception("<b>bold</b> & co")) << "<b>bold</b> & co.";
        QTest::newRow("standard library exception")
            << std::shared_ptr<const std::exception>(new std::out_of_range("Index out of range"))
            << "Index out of range.";
    }
    void ErrorReport() {
        QFETCH(std::shared_ptr<const std::exception>, error);
        QFETCH(QString, text);
        Application()->ShowException(*error);
        QCOMPARE(Answerer.Shown.size(), 1u);
        const TShownBox &box = Answerer.Shown.front();
        QCOMPARE(box.Text, text);
        QCOMPARE(box.Caption, QString("application_test"));
        QCOMPARE(box.Icon, QMessageBox::Critical);
        QCOMPARE(box.ButtonCount, 1);
        QCOMPARE(box.Buttons, QMessageBox::Ok);
        QVERIFY(!box.HasParent);
        QVERIFY(box.Modal);
    }

    // An exception thrown by a handler of a click ends the handler, is
    // reported with the program's windows blocked, and the program goes on
    // where it was.
    void ErrorReportFromHandler() {
        MainForm->activateWindow();
        QTRY_VERIFY(MainForm->isActiveWindow());
        QPushButton *button = MainForm->ui->Button1;
        const int activations = MainForm->Activations;
        QWidget *grabberWhileShown = MainForm;
        bool boxIsModal = false;
        std::size_t stepsAfterBlockedClick = 0;
        MainForm->WhenClicked = [&] {
            MainForm->ui->ListBox1->grabMouse();
            throw core::Exception("Handler failed");
        };
        Answerer.WhileShown = [&](QMessageBox &box) {
            grabberWhileShown = QWidget::mouseGrabber();
            boxIsModal = QApplication::activeModalWidget() == &box;
            QTest::mouseClick(MainForm->windowHandle(), Qt::LeftButton, {}, button->geometry().center());
            stepsAfterBlockedClick = MainForm->ClickSteps.size();
        };
        MainForm->ClickSteps.clear();

        QTest::mouseClick(button, Qt::LeftButton);

        QCOMPARE(Answerer.Shown.size(), 1u);
        QCOMPARE(Answerer.Shown.front().Text, QString("Handler failed."));
        QCOMPARE(MainForm->ClickSteps, std::vector<int>{1});
        QCOMPARE(grabberWhileShown, nullptr);
        QVERIFY(boxIsModal);
        QCOMPARE(stepsAfterBlockedClick, 1u);
        QVERIFY(!button->isDown());
        QTRY_VERIFY(MainForm->isActiveWindow());
        QCOMPARE(MainForm->Activations, activations);

        MainForm->WhenClicked = nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(MainForm->ClickSteps, (std::vector<int>{1, 1, 2}));
    }

    // What leaves the handling of an event otherwise is caught by the event
    // loop all the same.
    void ExceptionLeavingAnEventIsReported() {
        struct TFailingReceiver : QObject {
            bool event(QEvent *event) override {
                if (event->type() == QEvent::User)
                    throw core::Exception("Event failed");
                return QObject::event(event);
            }
        } receiver;
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        QTRY_COMPARE(Answerer.Shown.size(), 1u);
        QCOMPARE(Answerer.Shown.front().Text, QString("Event failed."));
    }

    void ExceptionInCreationHandlerIsReportedAndTheFormCreated() {
        TTestForm *form = nullptr;
        TTestForm *seenInHandler = nullptr;
        TTestForm::WhenCreated = [&](TTestForm &) {
            seenInHandler = form;
            throw core::Exception("Create failed");
        };
        Application()->CreateForm(form);
        TTestForm::WhenCreated = nullptr;

        QVERIFY(form);
        QCOMPARE(seenInHandler, form);
        QVERIFY(form->LayoutLoadedAtCreate);
        QCOMPARE(form->Creates, 1);
        QCOMPARE(Answerer.Shown.size(), 1u);
        QCOMPARE(Answerer.Shown.front().Text, QString("Create failed."));
        QCOMPARE(Application()->MainForm(), MainForm);
    }

    void MissingLayoutRaisesEResNotFound() {
        test::TMissingForm *form = nullptr;
        test::TMissingForm *seenWhileLoading = nullptr;
        test::TMissingForm::WhenLoading = [&] { seenWhileLoading = form; };
        QString message, className;
        try {
            Application()->CreateForm(form);
        } catch (const core::Exception &e) {
            message = QString::fromStdString(e.Message());
            className = e.ClassName();
        }
        test::TMissingForm::WhenLoading = nullptr;

        QCOMPARE(className, QString("EResNotFound"));
        QCOMPARE(message, QString("Resource TMissingForm not found"));
        QVERIFY(seenWhileLoading);
        QCOMPARE(form, nullptr);
        QVERIFY(Answerer.Shown.empty());
    }

    void StartupFailureReport_data() {
        QTest::addColumn<std::shared_ptr<const std::exception>>("error");
        QTest::addColumn<QString>("text");
        const QString module = "Exception %1 in\nmodule application_test at LOCATION.\n%2\n";
        QTest::newRow("missing layout") << std::shared_ptr<const std::exception>(
                                               new platform::EResNotFound("TAboutBox"))
                                        << module.arg("EResNotFound", "Resource TAboutBox not found.");
        QTest::newRow("message with its own period")
            << std::shared_ptr<const std::exception>(new core::EConvertError("Out of memory."))
            << module.arg("EConvertError", "Out of memory.");
        QTest::newRow("empty message") << std::shared_ptr<const std::exception>(new core::Exception(""))
                                       << module.arg("Exception", "");
        QTest::newRow("class name cut to 31 characters")
            << std::shared_ptr<const std::exception>(new ELongClassNameOfFortyCharactersOrSo("Long"))
            << module.arg("ELongClassNameOfFortyCharacters", "Long.");
        QTest::newRow("standard library exception named by its type")
            << std::shared_ptr<const std::exception>(new std::runtime_error("Runtime failure"))
            << module.arg("std::runtime_error", "Runtime failure.");
    }
    void StartupFailureReport() {
        QFETCH(std::shared_ptr<const std::exception>, error);
        QFETCH(QString, text);
        Application()->ShowStartupFailure(*error);
        QCOMPARE(Answerer.Shown.size(), 1u);
        const TShownBox &box = Answerer.Shown.front();
        QCOMPARE(box.Caption, QString("Application Error"));
        QVERIFY2(box.Text.contains(QRegularExpression(" at [0-9A-F]{8}\\.\n")), qPrintable(box.Text));
        QCOMPARE(WithoutLocation(box.Text), text);
        QCOMPARE(box.Icon, QMessageBox::Critical);
        QCOMPARE(box.Buttons, QMessageBox::Ok);
    }

    // The subprocess answers its boxes itself; see test_program.cpp.
    void StartupFailureShowsTheReportAndEndsWithExitCode1() {
        const TRun run = RunTestProgram(TEST_PROGRAM, "missing-layout");
        QCOMPARE(run.Status, QProcess::NormalExit);
        QCOMPARE(run.ExitCode, 1);
        QCOMPARE(WithoutLocation(run.Output), QString("box Application Error|Exception EResNotFound in\n"
                                                      "module platform_test_program at LOCATION.\n"
                                                      "Resource TMissingForm not found.\n\n"
                                                      "destroyed Test form\n"));
    }

    void ClosingTheMainFormEndsWithExitCode0() {
        const TRun run = RunTestProgram(TEST_PROGRAM, "close");
        QCOMPARE(run.Status, QProcess::NormalExit);
        QCOMPARE(run.ExitCode, 0);
        // No check runs as the program ends, so no box either.
        QCOMPARE(run.Output, QString("shown Test form\n"
                                     "activated Test form\n"
                                     "hidden Test form\n"
                                     "destroyed Test dialog\n"
                                     "destroyed Test form\n"));
    }

    void EndSignalClosesTheMainForm_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void EndSignalClosesTheMainForm() {
        QFETCH(int, signal);
        QProcess process;
        process.start(TEST_PROGRAM, {"run"});
        QString output;
        QTRY_VERIFY_WITH_TIMEOUT(
            (output += QString::fromUtf8(process.readAllStandardOutput())).contains("shown Test dialog\n"), 20000);
        QCOMPARE(::kill(pid_t(process.processId()), signal), 0);
        QVERIFY(process.waitForFinished(20000));
        output += QString::fromUtf8(process.readAllStandardOutput());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        // Both forms vanish together, then go, the last created first.
        const QString end = output.mid(output.indexOf("hidden"));
        QVERIFY2(end == "hidden Test form\nhidden Test dialog\ndestroyed Test dialog\ndestroyed Test form\n",
                 qPrintable(output));
    }

    // As under nohup: SIGHUP ignored at start stays ignored, SIGTERM still closes.
    void IgnoredEndSignalStaysIgnored() {
        QProcess process;
        process.setChildProcessModifier([] { ::signal(SIGHUP, SIG_IGN); });
        process.start(TEST_PROGRAM, {"run"});
        QString output;
        QTRY_VERIFY_WITH_TIMEOUT(
            (output += QString::fromUtf8(process.readAllStandardOutput())).contains("shown Test dialog\n"), 20000);
        QCOMPARE(::kill(pid_t(process.processId()), SIGHUP), 0);
        QVERIFY(!process.waitForFinished(1000));
        QCOMPARE(::kill(pid_t(process.processId()), SIGTERM), 0);
        QVERIFY(process.waitForFinished(20000));
        output += QString::fromUtf8(process.readAllStandardOutput());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QVERIFY2(output.endsWith("destroyed Test dialog\ndestroyed Test form\n"), qPrintable(output));
    }

    void ErrorReportCaptionIsTheTitleCutTo63Characters() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString name = "PELORIN" + QString(63, 'X') + ".EXE";
        const QString link = dir.filePath(name);
        QVERIFY(QFile::link(TEST_PROGRAM, link));
        const TRun run = RunTestProgram(link, "report");
        QCOMPARE(run.ExitCode, 0);
        const QString title = "Pelorin" + QString(63, 'x');
        QCOMPARE(title.size(), 70);
        QVERIFY2(run.Output.contains("box " + title.left(63) + "|Something failed.\n"), qPrintable(run.Output));
    }
};

int main(int argc, char *argv[]) {
    platform::TApplication app(argc, argv);
    TApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"

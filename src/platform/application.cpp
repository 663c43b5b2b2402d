#include "platform/application.h"

#include <QFont>
#include <QIcon>
#include <QMessageBox>

#include <cxxabi.h>
#include <dlfcn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <typeinfo>

namespace tovanel::platform {

namespace {

constexpr int EndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The self-pipe: the signal handler writes a byte, the message loop reads it.
int SignalPipe[2] = {-1, -1};

void OnEndSignal(int) {
    const int SavedErrno = errno;
    const char Byte = 0;
    [[maybe_unused]] const auto Written = write(SignalPipe[1], &Byte, 1);
    errno = SavedErrno;
}

QString FileNameOnly(const QString &Path) { return Path.mid(Path.lastIndexOf(QLatin1Char('/')) + 1); }

// What the start-up failure report calls the exception's class.
QString ExceptionClassName(const std::exception &E) {
    if (const auto *Own = dynamic_cast<const core::Exception *>(&E))
        return QString::fromLatin1(Own->ClassName());
    int Status = 0;
    char *Demangled = abi::__cxa_demangle(typeid(E).name(), nullptr, nullptr, &Status);
    const QString Name = QString::fromLatin1(Status == 0 ? Demangled : typeid(E).name());
    std::free(Demangled);
    return Name;
}

// The exception's whole message: the program's own exceptions keep it past a
// NUL character, where what() stops.
QString ExceptionMessage(const std::exception &E) {
    if (const auto *Own = dynamic_cast<const core::Exception *>(&E))
        return QString::fromStdString(Own->Message());
    return QString::fromUtf8(E.what());
}

// A code address as its offset in the loaded program, so that it reads the
// same in every run.
QString CodeLocation(const void *Address) {
    Dl_info Info{};
    const auto Base = dladdr(Address, &Info) ? reinterpret_cast<quintptr>(Info.dli_fbase) : 0;
    return QString::number(reinterpret_cast<quintptr>(Address) - Base, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

} // namespace

QString ProgramTitle(const QString &FileName) {
    QString Name = FileNameOnly(FileName);
    if (const qsizetype Dot = Name.indexOf(QLatin1Char('.')); Dot >= 0)
        Name.truncate(Dot);
    return Name.left(1) + Name.mid(1).toLower();
}

TApplication *Application() { return qobject_cast<TApplication *>(QCoreApplication::instance()); }

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv), FTitle(ProgramTitle(arguments().value(0))) {
    setQuitOnLastWindowClosed(false);
    setWindowIcon(QIcon(QStringLiteral(":/app/MAINICON.png")));
    // The fonts the layouts name, by fonts Debian has.
    QFont::insertSubstitution(QStringLiteral("System"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));

    // Without the pipe the signals keep their default action, which also ends the program.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, SignalPipe) != 0)
        return;
    FSignalNotifier = std::make_unique<QSocketNotifier>(SignalPipe[0], QSocketNotifier::Read);
    connect(FSignalNotifier.get(), &QSocketNotifier::activated, this, &TApplication::SignalReceived);
    struct sigaction Action {};
    Action.sa_handler = OnEndSignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    for (const int Signal : EndSignals)
        sigaction(Signal, &Action, nullptr);
}

TApplication::~TApplication() {
    DestroyForms();
    if (FSignalNotifier) {
        for (const int Signal : EndSignals)
            std::signal(Signal, SIG_DFL);
        FSignalNotifier.reset();
        close(SignalPipe[0]);
        close(SignalPipe[1]);
        SignalPipe[0] = SignalPipe[1] = -1;
    }
}

void TApplication::AddForm(TForm *Form) {
    FForms.emplace_back(Form);
    if (!FMainForm) {
        FMainForm = Form;
        Form->setWindowIconText(FTitle);
    }
}

void TApplication::Run() {
    if (!FMainForm)
        return;
    FMainForm->show();
    FMainForm->activateWindow();
    // The first showing counts as the focus entering the main form, whatever
    // the window manager does with the new window.
    FMainForm->Activated();
    if (!FTerminated)
        exec();
    HideForms();
}

void TApplication::Terminate() {
    FTerminated = true;
    exit(0);
}

// All at once, whatever their state, so that they vanish together.
void TApplication::HideForms() {
    FTerminated = true;
    for (const QPointer<TForm> &Form : FForms)
        if (Form)
            Form->hide();
}

void TApplication::DestroyForms() {
    HideForms();
    while (!FForms.empty()) {
        delete FForms.back().data();
        FForms.pop_back();
    }
}

void TApplication::SignalReceived() {
    char Bytes[16];
    while (read(SignalPipe[0], Bytes, sizeof Bytes) > 0) {
    }
    if (FMainForm)
        FMainForm->close();
}

void TApplication::MainFormMinimized() {
    FHidingForMinimize = true;
    for (const QPointer<TForm> &Form : FForms) {
        if (Form && Form != FMainForm && Form->isVisible()) {
            FHiddenWithMainForm.push_back(Form);
            Form->hide();
        }
    }
    FHidingForMinimize = false;
}

void TApplication::MainFormRestored() {
    TForm *const LastActive = TForm::FLastActive;
    for (const QPointer<TForm> &Form : std::exchange(FHiddenWithMainForm, {})) {
        if (!Form)
            continue;
        Form->setAttribute(Qt::WA_ShowWithoutActivating);
        Form->show();
        Form->setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
    if (LastActive && LastActive->isVisible()) {
        TForm::FRestoringTo = LastActive;
        LastActive->activateWindow();
    }
}

bool TApplication::notify(QObject *Receiver, QEvent *Event) {
    // Once the loop has ended no handler runs: hiding and destroying the
    // forms must not run a control's check on losing the focus.
    if (FTerminated) {
        switch (Event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::FocusAboutToChange:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::ActivationChange:
            return true;
        default:
            break;
        }
    }
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception &E) {
        ShowException(E);
        return true;
    }
}

void TApplication::ShowException(const std::exception &E) {
    if (QWidget *Grabber = QWidget::mouseGrabber())
        Grabber->releaseMouse();
    const QPointer<QWidget> Active = activeWindow();
    QMessageBox Box(QMessageBox::Critical, FTitle.left(63), ExceptionMessage(E) + QLatin1Char('.'),
                    QMessageBox::Ok);
    Box.setTextFormat(Qt::PlainText);
    Box.setWindowModality(Qt::ApplicationModal);
    Box.exec();
    if (Active)
        Active->activateWindow();
}

[[gnu::noinline]] void TApplication::ShowStartupFailure(const std::exception &E) {
    const QString Message = ExceptionMessage(E);
    const bool NeedsPeriod = !Message.isEmpty() && !Message.endsWith(QLatin1Char('.'));
    const QString Text = QStringLiteral("Exception %1 in\nmodule %2 at %3.\n%4%5\n")
                             .arg(ExceptionClassName(E).left(31), FileNameOnly(arguments().value(0)),
                                  CodeLocation(__builtin_return_address(0)), Message,
                                  NeedsPeriod ? QStringLiteral(".") : QString());
    QMessageBox Box(QMessageBox::Critical, QStringLiteral("Application Error"), Text, QMessageBox::Ok);
    Box.setTextFormat(Qt::PlainText);
    Box.setWindowModality(Qt::ApplicationModal);
    Box.exec();
}

} // namespace tovanel::platform

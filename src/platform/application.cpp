#include "platform/application.h"

#include <QFont>
#include <QMessageBox>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <cxxabi.h>
#include <dlfcn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <typeinfo>

namespace tovanel::platform {

namespace {

constexpr int EndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The self-pipe: the signal handler writes a byte, the message loop reads it.
int SignalPipe[2] = {-1, -1};
// What the signals did before, given back when the application object ends.
struct sigaction PreviousActions[std::size(EndSignals)];

void OnEndSignal(int) {
    const int savedErrno = errno;
    const char byte = 0;
    [[maybe_unused]] const auto written = write(SignalPipe[1], &byte, 1);
    errno = savedErrno;
}

QString FileNameOnly(const QString &path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// What the start-up failure report calls the exception's class.
QString ExceptionClassName(const std::exception &e) {
    if (const auto *own = dynamic_cast<const core::Exception *>(&e))
        return QString::fromLatin1(own->ClassName());
    int status = 0;
    char *demangled = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 ? demangled : typeid(e).name());
    std::free(demangled);
    return name;
}

// The exception's whole message: the program's own exceptions keep it past a
// NUL character, where what() stops.
QString ExceptionMessage(const std::exception &e) {
    if (const auto *own = dynamic_cast<const core::Exception *>(&e))
        return QString::fromStdString(own->Message());
    return QString::fromUtf8(e.what());
}

// A code address as its offset in the loaded program, so that it reads the
// same in every run.
QString CodeLocation(const void *address) {
    Dl_info info{};
    const auto base = dladdr(address, &info) ? reinterpret_cast<quintptr>(info.dli_fbase) : 0;
    return QString::number(reinterpret_cast<quintptr>(address) - base, 16)
        .toUpper()
        .rightJustified(8, QLatin1Char('0'));
}

} // namespace

QString ProgramTitle(const QString &fileName) {
    QString name = FileNameOnly(fileName);
    if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0)
        name.truncate(dot);
    return name.left(1) + name.mid(1).toLower();
}

TApplication *Application() { return qobject_cast<TApplication *>(QCoreApplication::instance()); }

TApplication::TApplication(int &argc, char **argv, TFontConfigLoad &&fontConfig)
    : QApplication(argc, argv), title_(ProgramTitle(arguments().value(0))) {
    fontConfig.Wait();
    setQuitOnLastWindowClosed(false);
    startUpIdle_ = new QTimer(this);
    startUpIdle_->setSingleShot(true);
    startUpIdle_->setInterval(0);
    connect(startUpIdle_, &QTimer::timeout, this, &TApplication::StartUpDone);
    // The fonts the layouts name, by fonts Debian has.
    QFont::insertSubstitution(QStringLiteral("System"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));

    // Without the pipe the signals keep the handling they had, which also ends the program.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, SignalPipe) != 0)
        return;
    signalNotifier_ = std::make_unique<QSocketNotifier>(SignalPipe[0], QSocketNotifier::Read);
    connect(signalNotifier_.get(), &QSocketNotifier::activated, this, &TApplication::SignalReceived);
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(EndSignals); ++i) {
        sigaction(EndSignals[i], nullptr, &PreviousActions[i]);
        // One ignored at start (nohup) stays ignored.
        if (PreviousActions[i].sa_handler != SIG_IGN)
            sigaction(EndSignals[i], &action, nullptr);
    }
}

TApplication::~TApplication() {
    DestroyForms();
    if (signalNotifier_) {
        for (std::size_t i = 0; i < std::size(EndSignals); ++i)
            sigaction(EndSignals[i], &PreviousActions[i], nullptr);
        signalNotifier_.reset();
        close(SignalPipe[0]);
        close(SignalPipe[1]);
        SignalPipe[0] = SignalPipe[1] = -1;
    }
}

void TApplication::AddForm(TForm *form) {
    forms_.emplace_back(form);
    if (std::find(formsByActivation_.begin(), formsByActivation_.end(), form) == formsByActivation_.end())
        formsByActivation_.push_back(form);
    if (!mainForm_) {
        mainForm_ = form;
        form->setWindowIconText(title_);
        form->installEventFilter(this);
    }
}

bool TApplication::FormActivated(TForm *form) {
    // From minimising until the form to restore to has the focus again, the
    // window manager activates forms on its own account (openbox passes the
    // focus to a form already hidden as the main form goes).
    if (restoringTo_) {
        if (form != restoringTo_ || !form->isVisible() || mainForm_->isMinimized())
            return false;
        restoringTo_ = nullptr;
        FocusSentTo(form); // where the focus was, or was going, at minimising
    }
    if (lastActive_ == form)
        return false;
    // The window manager also passes the focus on by itself (xfwm4 to another
    // form as it minimises the main form): the focus has entered a form when
    // the program sent it there or the user's own input reaches that form.
    if (lastActive_ && form != handedTo_)
        return false;
    handedTo_ = nullptr;
    std::erase(formsByActivation_, form);
    formsByActivation_.insert(formsByActivation_.begin(), form);
    lastActive_ = form;
    return true;
}

void TApplication::FocusSentTo(TForm *form) { handedTo_ = form == lastActive_ ? nullptr : form; }

void TApplication::FormHidden(TForm *form) {
    if (terminated_ || hidingForMinimize_)
        return;
    for (TForm *other : formsByActivation_) {
        if (other != form && other->isVisible() && !other->isMinimized()) {
            FocusSentTo(other);
            other->activateWindow();
            return;
        }
    }
}

void TApplication::FormDestroyed(TForm *form) {
    // What is left of the form once its TForm part is gone is no form to watch.
    form->removeEventFilter(this);
    std::erase(formsByActivation_, form);
    if (lastActive_ == form)
        lastActive_ = nullptr;
    if (restoringTo_ == form)
        restoringTo_ = nullptr;
    if (handedTo_ == form)
        handedTo_ = nullptr;
}

bool TApplication::eventFilter(QObject *watched, QEvent *event) {
    // The first frame is complete once the main form has been painted and is
    // the active window (its activation usually paints it again).
    if (startingUp_ && (event->type() == QEvent::Paint || event->type() == QEvent::WindowActivate) &&
        watched == mainForm_) {
        mainFormPainted_ = mainFormPainted_ || event->type() == QEvent::Paint;
        if (mainFormPainted_ && mainForm_->isActiveWindow() && !startUpIdle_->isActive())
            startUpIdle_->start();
    }
    // The type first: during a form's destruction the pointer no longer names a TForm.
    if (event->type() == QEvent::WindowStateChange && watched == mainForm_) {
        const bool wasMinimized = static_cast<QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowMinimized;
        if (mainForm_->isMinimized() && !wasMinimized)
            MainFormMinimized();
        else if (!mainForm_->isMinimized() && wasMinimized)
            MainFormRestored();
    }
    return QApplication::eventFilter(watched, event);
}

void TApplication::Run() {
    if (!mainForm_)
        return;
    mainForm_->show();
    mainForm_->activateWindow();
    // The first showing counts as the focus entering the main form, whatever
    // the window manager does with the new window.
    mainForm_->Activated();
    if (!terminated_)
        exec();
    HideForms();
}

void TApplication::Terminate() {
    terminated_ = true;
    exit(0);
}

// All at once, whatever their state, so that they vanish together.
void TApplication::HideForms() {
    terminated_ = true;
    for (const QPointer<TForm> &form : forms_)
        if (form)
            form->hide();
}

void TApplication::DestroyForms() {
    HideForms();
    while (!forms_.empty()) {
        delete forms_.back().data();
        forms_.pop_back();
    }
}

void TApplication::SignalReceived() {
    char bytes[16];
    while (read(SignalPipe[0], bytes, sizeof bytes) > 0) {
    }
    if (mainForm_)
        mainForm_->close();
}

// What the forms left for later so as not to delay the first frame. A timer
// of no interval runs in the loop's next pass, together with the window
// system's events already waiting there; in the pass after, those have been
// handled: a close request that came with the activation has ended the loop
// before anything is loaded that nobody would see.
void TApplication::StartUpDone() {
    if (!startUpPassed_) {
        startUpPassed_ = true;
        startUpIdle_->start();
        return;
    }
    startingUp_ = false;
    for (const QPointer<TForm> &form : forms_)
        if (form)
            form->FinishLoading();
}

void TApplication::MainFormMinimized() {
    // Minimised again before the restoring has ended: the same form. A form
    // the focus was sent to is where the user was going, even if the window
    // manager has not activated it yet.
    if (!restoringTo_) {
        TForm *const going = handedTo_ && handedTo_->isVisible() ? handedTo_ : lastActive_;
        restoringTo_ = going ? going : mainForm_.data();
    }
    handedTo_ = nullptr;
    hidingForMinimize_ = true;
    for (const QPointer<TForm> &form : forms_) {
        if (form && form != mainForm_ && form->isVisible()) {
            hiddenWithMainForm_.push_back(form);
            form->hide();
        }
    }
    hidingForMinimize_ = false;
}

// The other forms come back behind the form that had the focus, which gets
// it again. They are shown without the focus: a window manager that focuses
// a window it maps would otherwise put them in front.
void TApplication::MainFormRestored() {
    for (const QPointer<TForm> &form : std::exchange(hiddenWithMainForm_, {})) {
        if (!form)
            continue;
        // Qt reads the attribute Qt::WA_ShowWithoutActivating only when it
        // creates the window; the window's property holds it for each showing.
        QWindow *window = form->windowHandle();
        window->setProperty("_q_showWithoutActivating", true);
        form->show();
        window->setProperty("_q_showWithoutActivating", QVariant());
    }
    TForm *const target = restoringTo_ && restoringTo_->isVisible() ? restoringTo_ : mainForm_.data();
    restoringTo_ = target;
    target->raise();
    target->activateWindow();
}

// The user's key or button press on a form is the user's say where the focus is.
// While restoring: Qt keeps a form active through a minimising and
// restoring quicker than its wait for the focus to come back, so the form to
// restore to may never be activated again, and the window manager may have
// activated another form for a moment. Keys typed meanwhile go on to the
// form being restored to; a click elsewhere takes the focus there instead.
// Returns the receiver the event goes to.
QObject *TApplication::UserInput(QObject *receiver, QEvent *event) {
    auto *widget = qobject_cast<QWidget *>(receiver);
    auto *form = widget ? qobject_cast<TForm *>(widget->window()) : nullptr;
    if (!form || !form->isVisible() || mainForm_->isMinimized())
        return receiver;
    if (restoringTo_ && form != restoringTo_) {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            return restoringTo_->focusWidget() ? restoringTo_->focusWidget() : restoringTo_;
        form->activateWindow(); // after the restoring's own request
    }
    restoringTo_ = nullptr;
    if (form != lastActive_ && event->type() != QEvent::KeyRelease) {
        FocusSentTo(form);
        form->Activated();
    }
    return receiver;
}

bool TApplication::notify(QObject *receiver, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (event->spontaneous() && mainForm_ && !terminated_)
            receiver = UserInput(receiver, event);
        break;
    default: break;
    }
    // Once the loop has ended no handler runs: hiding and destroying the
    // forms must not run a control's check on losing the focus.
    if (terminated_) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::FocusAboutToChange:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::ActivationChange: return true;
        default: break;
        }
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ShowException(e);
        return true;
    }
}

void TApplication::ShowException(const std::exception &e) {
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    const QPointer<QWidget> active = activeWindow();
    QMessageBox box(QMessageBox::Critical, title_.left(63), ExceptionMessage(e) + QLatin1Char('.'), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    if (active)
        active->activateWindow();
}

[[gnu::noinline]] void TApplication::ShowStartupFailure(const std::exception &e) {
    const QString message = ExceptionMessage(e);
    const bool needsPeriod = !message.isEmpty() && !message.endsWith(QLatin1Char('.'));
    const QString text =
        QStringLiteral("Exception %1 in\nmodule %2 at %3.\n%4%5\n")
            .arg(ExceptionClassName(e).left(31), FileNameOnly(arguments().value(0)),
                 CodeLocation(__builtin_return_address(0)), message, needsPeriod ? QStringLiteral(".") : QString());
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace tovanel::platform

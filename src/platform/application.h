// The application object: one per running copy of the program. It names the
// program, owns every form created through it (the first is the main form)
// and the order they were last active in, runs the one message loop, reports
// exceptions that leave event handling, and ends the program when the main form is closed.
#pragma once

#include "platform/font_config.h"
#include "platform/form.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <exception>
#include <memory>
#include <type_traits>
#include <vector>

namespace tovanel::platform {

// The program's title from its file name: the name without its directory, cut
// at the first ".", every character after the first in lower case.
// Example: ProgramTitle("C:/APPS/PELORIN.EXE") == "Pelorin"; ProgramTitle("tovanel") == "tovanel".
QString ProgramTitle(const QString &fileName);

class TApplication : public QApplication, public TFormOwner {
    Q_OBJECT
public:
    // Reads the title from argv[0] and turns SIGTERM, SIGINT and SIGHUP, those
    // not ignored at start, into a close request on the main form, until its destruction gives them back
    // their earlier handling. The program gives every window its icon with
    // setWindowIcon.
    TApplication(int &argc, char **argv) : TApplication(argc, argv, TFontConfigLoad()) {}
    ~TApplication() override;

    const QString &Title() const { return title_; }
    TForm *MainForm() const override { return mainForm_; }

    // Allocates a T, stores it in reference, then loads its layout and runs its
    // OnCreate, so both already see reference set. The first form created
    // becomes the main form. If the construction fails, reference is set back
    // to nullptr, the object is destroyed, and the exception goes on.
    template <class T>
    void CreateForm(T *&reference);

    // Shows the main form, runs the message loop until the main form is
    // closed, then hides every form. The forms are destroyed with the
    // application object, the last created first.
    void Run();

    // Ends the message loop; closing the main form calls it.
    void Terminate() override;

    // The default error reporting: the message and "." in a box captioned
    // with the title (at most 63 characters), a stop icon and OK, the
    // program's other windows blocked until it is answered.
    void ShowException(const std::exception &e);

    // The start-up failure report, for an exception that left the start-up
    // statements: a box captioned "Application Error". main() then ends with
    // exit code 1.
    void ShowStartupFailure(const std::exception &e);

    // The last resort of the protected region: an exception that leaves the
    // handling of one event ends that handling and is shown by ShowException.
    bool notify(QObject *receiver, QEvent *event) override;

    // The forms' activation order (TFormOwner).
    bool FormActivated(TForm *form) override;
    void FocusSentTo(TForm *form) override;
    void FormHidden(TForm *form) override;
    void FormDestroyed(TForm *form) override;
    bool StartingUp() const override { return startingUp_; }

protected:
    // Watches the main form: minimising it hides the other forms with it,
    // restoring it brings them back behind the form that was active, which is
    // active again; once it is painted and active, the start-up ends at the
    // next idle moment.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The font configuration's worker starts before QApplication connects to the display.
    TApplication(int &argc, char **argv, TFontConfigLoad &&fontConfig);

    void AddForm(TForm *form);
    void HideForms();
    void DestroyForms();
    void MainFormMinimized();
    void MainFormRestored();
    QObject *UserInput(QObject *receiver, QEvent *event);
    void SignalReceived();
    void StartUpDone();

    QString title_;
    std::vector<QPointer<TForm>> forms_; // in the order of creation
    QPointer<TForm> mainForm_;
    // Every form, in the order they were last active, most recent first.
    std::vector<TForm *> formsByActivation_;
    // The program's most recently focused form.
    TForm *lastActive_ = nullptr;
    // From the main form's minimising until the program is restored and this
    // form, active at minimising, has the focus again.
    TForm *restoringTo_ = nullptr;
    // The form the program or the user's input has just sent the focus to:
    // its activation counts.
    TForm *handedTo_ = nullptr;
    std::vector<QPointer<TForm>> hiddenWithMainForm_;
    bool hidingForMinimize_ = false;
    bool terminated_ = false;
    bool startingUp_ = true;
    bool mainFormPainted_ = false;
    bool startUpPassed_ = false;    // the loop has had one pass since the first frame
    QTimer *startUpIdle_ = nullptr; // started once the main form is painted and active
    std::unique_ptr<QSocketNotifier> signalNotifier_;
};

// The one application object, or nullptr before it exists.
TApplication *Application();

template <class T>
void TApplication::CreateForm(T *&reference) {
    static_assert(std::is_base_of_v<TForm, T>, "CreateForm makes forms");
    reference = nullptr;
    std::unique_ptr<T> form(new T);
    reference = form.get();
    try {
        form->Create();
    } catch (...) {
        reference = nullptr;
        throw;
    }
    AddForm(form.release());
}

} // namespace tovanel::platform

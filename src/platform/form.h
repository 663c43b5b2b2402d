// The form base: a top-level window whose layout is a Qt Designer .ui file.
//
// A form class derives from TForm, names itself as the .ui's top-level class,
// and loads its layout in LoadLayout() with the uic-generated setupUi, which
// also binds the events to the handlers (the .ui's <connections>). The
// application object creates forms (TApplication::CreateForm); creation loads
// the layout, fits the fonts and sizes to this screen, then runs OnCreate.
//
// The .ui's geometry is the inner size, which the controls are laid out for:
// it stays whole under any window manager's frame. Layout settings beyond
// Qt's own, read at creation as dynamic properties (stdset="0" in the .ui):
//   on the form:          BorderStyle     "bsDialog": caption bar with a close button only,
//                                         fixed size, no minimise or maximise
//   on the form or any control:
//                         FontHeight      negative: the character height in pixels at 96 dpi
#pragma once

#include "core/exception.h"
#include "platform/frame_extents.h"

#include <QWidget>

namespace tovanel::platform {

// A form whose layout is missing. Example: EResNotFound("TAboutBox").Message()
// == "Resource TAboutBox not found".
class EResNotFound : public core::Exception {
public:
    explicit EResNotFound(const std::string &name) : core::Exception("Resource " + name + " not found") {}
    const char *ClassName() const override { return "EResNotFound"; }
};

class TForm;

// What a form asks of the one object that owns the program's forms and the
// order they were last active in: the application object (platform/application.h).
class TFormOwner {
public:
    // The first form created; closing it ends the program.
    virtual TForm *MainForm() const = 0;
    // Ends the message loop.
    virtual void Terminate() = 0;
    // The keyboard focus entered form. True when the program's most recently
    // focused form was another one or none: the moment for its OnActivate.
    virtual bool FormActivated(TForm *form) = 0;
    // The program sends the focus to form (showing it, or passing the focus
    // on from a form it hides): its next activation is not the window
    // manager's own.
    virtual void FocusSentTo(TForm *form) = 0;
    // form has just hidden while it was the active window: the activation
    // goes on to the program's most recently active other visible form.
    virtual void FormHidden(TForm *form) = 0;
    // form is being destroyed.
    virtual void FormDestroyed(TForm *form) = 0;
    // True until the first idle moment after the main form's first frame (it
    // has been painted and is the active window). A form created hidden in
    // that time fits its controls to their text only at its first showing or
    // at that moment (TForm::FinishLoading), whichever comes first.
    virtual bool StartingUp() const = 0;

protected:
    ~TFormOwner() = default;
};

// The owner of the program's forms, or nullptr before the application object exists.
TFormOwner *FormOwner();

class TForm : public QWidget {
    Q_OBJECT
public:
    TForm();
    ~TForm() override;

    // The class name without its namespace, which also names the layout.
    // Example: "TAboutBox".
    QString ClassName() const;

    // Makes the form visible, brings it in front of the program's other
    // windows and makes it the active window.
    void Show();

    void setVisible(bool visible) override;

    // While the layout is loaded, its fonts set and its sizes scaled, and
    // then, for a form created hidden while the program starts up, until
    // FinishLoading: the controls that fit themselves to their text (and so
    // load fonts) wait until then.
    bool Loading() const { return loading_; }

    // Called once, by TApplication::CreateForm: loads the layout, sets the
    // fonts, scales the layout to the measured text height, sends the
    // controls the layout-loaded notice (or leaves it to FinishLoading), then
    // runs OnCreate. An exception from LoadLayout goes on to the caller; one
    // from OnCreate is shown by the default error reporting and the form is
    // created all the same.
    void Create();

    // Ends the loading if it still waits: every control of the layout gets
    // its layout-loaded notice. At the form's first showing, or from the owner.
    void FinishLoading();

    // The keyboard focus entered this form (Qt's WindowActivate, and the main
    // form's first showing): tells the owner, then raises OnActivate if the
    // owner says so.
    void Activated();

signals:
    // Once, at creation, after the layout has been loaded.
    void OnCreate(QObject *sender);
    // Whenever the keyboard focus enters this form while the program's most
    // recently focused form is another one or none.
    void OnActivate(QObject *sender);

protected:
    // Builds the controls from the form's layout. The base has none and
    // raises EResNotFound with the class name.
    virtual void LoadLayout();

    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void PlaceAtFirstShowing();
    void Place(const QMargins &frame);

    bool loading_ = false;
    bool shown_ = false;
    bool framePending_ = false; // frame size not yet known at the first showing
    bool dialog_ = false;       // BorderStyle bsDialog
    TFrameExtents frame_;       // the window manager's frame, asked before the first showing
};

} // namespace tovanel::platform

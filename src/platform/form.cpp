#include "platform/form.h"

#include "platform/accessible.h"
#include "platform/layout_notice.h"
#include "platform/protected.h"
#include "platform/window_hints.h"

#include <QCloseEvent>
#include <QDynamicPropertyChangeEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace tovanel::platform {

namespace {

// The layouts are drawn for a screen of 96 pixels per inch and a form font
// whose text measures 16 pixels high.
constexpr int DesignPixelsPerInch = 96;
constexpr int DesignTextHeight = 16;

int MulDiv(int value, int numerator, int denominator) {
    return int(std::lround(double(value) * numerator / denominator));
}

// The controls the layout made, parents before children. uic names every
// control; the widgets Qt builds inside its own controls are unnamed or
// named qt_*, and their owners lay them out.
void CollectControls(QWidget *parent, std::vector<QWidget *> &controls) {
    for (QObject *child : parent->children()) {
        auto *control = qobject_cast<QWidget *>(child);
        if (!control || control->isWindow() || control->objectName().isEmpty() ||
            control->objectName().startsWith(QLatin1String("qt_")))
            continue;
        controls.push_back(control);
        CollectControls(control, controls);
    }
}

// Sets the pixel size a layout gives, and names the font the application
// substitutes for the one the layout names: asked for by the missing name, the
// font system would look up a fallback list for it at every first use.
void ApplyFontHeight(QWidget *widget, int pixelsPerInch) {
    const QVariant height = widget->property("FontHeight");
    if (!height.isValid())
        return;
    QFont font = widget->font();
    font.setPixelSize(MulDiv(-height.toInt(), pixelsPerInch, DesignPixelsPerInch));
    font.setFamily(QFont::substitute(font.family()));
    widget->setFont(font);
}

QMargins FrameMargins(QWidget *window) { return WindowFrame(*window); }

// A frame named by its caption; a dialog with BorderStyle bsDialog. Qt may
// make a form's interface while its layout is still being loaded: the role is
// read when asked.
class TFormAccessible : public QAccessibleWidget {
public:
    explicit TFormAccessible(TForm *form) : QAccessibleWidget(form, QAccessible::Window) {}

    QAccessible::Role role() const override {
        return widget()->property("BorderStyle").toString() == QLatin1String("bsDialog") ? QAccessible::Dialog
                                                                                         : QAccessible::Window;
    }
};

QAccessibleInterface *NewFormAccessible(TForm *form) { return new TFormAccessible(form); }

} // namespace

// The application object is the owner; it is not named here, so that forms
// do not depend on it.
TFormOwner *FormOwner() { return dynamic_cast<TFormOwner *>(QCoreApplication::instance()); }

TForm::TForm() { RegisterAccessible<TForm, NewFormAccessible>(); }

TForm::~TForm() {
    if (TFormOwner *owner = FormOwner())
        owner->FormDestroyed(this);
}

QString TForm::ClassName() const {
    const QString qualified = QString::fromLatin1(metaObject()->className());
    const qsizetype colons = qualified.lastIndexOf(QLatin1String("::"));
    return colons < 0 ? qualified : qualified.mid(colons + 2);
}

void TForm::LoadLayout() { throw EResNotFound(ClassName().toStdString()); }

void TForm::Create() {
    loading_ = true;
    LoadLayout(); // the form's own font is final before its controls are built (event())

    dialog_ = property("BorderStyle").toString() == QLatin1String("bsDialog");

    std::vector<QWidget *> controls;
    CollectControls(this, controls);
    const int pixelsPerInch = logicalDpiY();
    ApplyFontHeight(this, pixelsPerInch);
    for (QWidget *control : controls)
        ApplyFontHeight(control, pixelsPerInch);

    const int textHeight = QFontMetrics(font()).height();
    if (textHeight != DesignTextHeight) {
        const auto scale = [&](int value) { return MulDiv(value, textHeight, DesignTextHeight); };
        for (QWidget *control : controls) {
            const QRect r = control->geometry();
            control->setGeometry(scale(r.x()), scale(r.y()), scale(r.width()), scale(r.height()));
            // A list's rows are laid out in pixels too.
            if (const QVariant itemHeight = control->property("ItemHeight"); itemHeight.isValid())
                control->setProperty("ItemHeight", scale(itemHeight.toInt()));
        }
        resize(scale(width()), scale(height()));
    }

    // A form nobody sees yet need not load the fonts of its labels yet.
    const TFormOwner *owner = FormOwner();
    if (!owner || !owner->MainForm() || !owner->StartingUp())
        FinishLoading();

    if (dialog_) {
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint);
        setFixedSize(size());
    }
    // The main form is shown as soon as the program has started: the window
    // manager answers while the rest starts.
    if (owner && !owner->MainForm())
        frame_.Ask(*this);

    Protected([this] { emit OnCreate(this); });
}

void TForm::FinishLoading() {
    if (!loading_)
        return;
    loading_ = false;
    std::vector<QWidget *> controls;
    CollectControls(this, controls);
    for (QWidget *control : controls) {
        QEvent loaded(LayoutLoadedEvent());
        QCoreApplication::sendEvent(control, &loaded);
    }
}

// Before the window is mapped, so that it appears in its place at once. A
// window manager that does not say what frame it will give the window frames
// it at mapping; the form is placed again then.
void TForm::PlaceAtFirstShowing() {
    const std::optional<QMargins> frame = frame_.Answer(*this);
    framePending_ = !frame && FrameMargins(this).isNull();
    Place(frame ? *frame : FrameMargins(this));
}

// Centred on the screen by the outer size, rounded down, never off the top
// or left edge. The controls are laid out for the inner size, which stays
// whole: the outer size is whatever this window manager's frame adds to it.
void TForm::Place(const QMargins &frame) {
    const QSize inner = size();
    const QSize outer = inner.grownBy(frame);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint framePosition(screen.x() + std::max(0, (screen.width() - outer.width()) / 2),
                               screen.y() + std::max(0, (screen.height() - outer.height()) / 2));
    // The inner rectangle, by this frame: Qt's move() would place the frame by
    // its own measure of it, which may lag behind.
    setGeometry(QRect(framePosition + QPoint(frame.left(), frame.top()), inner));
}

void TForm::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    const TFormOwner *owner = FormOwner();
    if (owner && owner->MainForm() && owner->MainForm() != this)
        KeepOffTaskBar(*this);
    if (dialog_)
        AskForDialogFrame(*this);
    if (!shown_) {
        shown_ = true;
        PlaceAtFirstShowing();
    }
}

bool TForm::event(QEvent *event) {
    // The layout sets the form's font, then its height, then builds the
    // controls: with the height applied at once, they are built in the final font.
    if (loading_ && event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == "FontHeight")
        ApplyFontHeight(this, logicalDpiY());
    const bool result = QWidget::event(event);
    // Known once the window manager has framed the window, by its first
    // painting at the latest.
    if (framePending_ && !FrameMargins(this).isNull()) {
        framePending_ = false;
        Place(FrameMargins(this));
    }
    if (event->type() == QEvent::WindowActivate)
        Activated();
    return result;
}

void TForm::Show() {
    if (isMinimized())
        showNormal(); // some window managers minimise even fixed dialogs
    else
        show();
    raise();
    if (TFormOwner *owner = FormOwner())
        owner->FocusSentTo(this);
    activateWindow();
}

void TForm::Activated() {
    if (TFormOwner *owner = FormOwner(); owner && owner->FormActivated(this))
        Protected([this] { emit OnActivate(this); });
}

void TForm::setVisible(bool visible) {
    if (visible)
        FinishLoading();
    const bool wasActive = !visible && isVisible() && isActiveWindow();
    QWidget::setVisible(visible);
    if (TFormOwner *owner = FormOwner(); wasActive && owner)
        owner->FormHidden(this);
}

// Closing the main form ends the program; closing any other form hides it.
void TForm::closeEvent(QCloseEvent *event) {
    TFormOwner *owner = FormOwner();
    if (owner && owner->MainForm() == this) {
        event->ignore();
        owner->Terminate();
    } else {
        event->accept();
    }
}

} // namespace tovanel::platform

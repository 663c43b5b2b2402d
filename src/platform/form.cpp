#include "platform/form.h"

#include "platform/application.h"
#include "platform/label.h"
#include "platform/task_bar.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cmath>

namespace tovanel::platform {

namespace {

// The layouts are drawn for a screen of 96 pixels per inch and a form font
// whose text measures 16 pixels high.
constexpr int DesignPixelsPerInch = 96;
constexpr int DesignTextHeight = 16;

int MulDiv(int Value, int Numerator, int Denominator) {
    return int(std::lround(double(Value) * Numerator / Denominator));
}

// The controls the layout made, parents before children. uic names every
// control; the widgets Qt builds inside its own controls are unnamed or
// named qt_*, and their owners lay them out.
void CollectControls(QWidget *Parent, std::vector<QWidget *> &Controls) {
    for (QObject *Child : Parent->children()) {
        auto *Control = qobject_cast<QWidget *>(Child);
        if (!Control || Control->isWindow() || Control->objectName().isEmpty()
            || Control->objectName().startsWith(QLatin1String("qt_")))
            continue;
        Controls.push_back(Control);
        CollectControls(Control, Controls);
    }
}

// Sets the pixel size a layout gives, and names the font the application
// substitutes for the one the layout names: asked for by the missing name, the
// font system would look up a fallback list for it at every first use.
void ApplyFontHeight(QWidget *Widget, int PixelsPerInch) {
    const QVariant Height = Widget->property("FontHeight");
    if (!Height.isValid())
        return;
    QFont Font = Widget->font();
    Font.setPixelSize(MulDiv(-Height.toInt(), PixelsPerInch, DesignPixelsPerInch));
    Font.setFamily(QFont::substitute(Font.family()));
    Widget->setFont(Font);
}

QMargins FrameMargins(const QWidget *Window) {
    return Window->windowHandle() ? Window->windowHandle()->frameMargins() : QMargins();
}

} // namespace

TForm::TForm() { FFormsByActivation.push_back(this); }

TForm::~TForm() {
    std::erase(FFormsByActivation, this);
    if (FLastActive == this)
        FLastActive = nullptr;
    if (FRestoringTo == this)
        FRestoringTo = nullptr;
}

QString TForm::ClassName() const {
    const QString Qualified = QString::fromLatin1(metaObject()->className());
    const qsizetype Colons = Qualified.lastIndexOf(QLatin1String("::"));
    return Colons < 0 ? Qualified : Qualified.mid(Colons + 2);
}

void TForm::LoadLayout() { throw EResNotFound(ClassName().toStdString()); }

void TForm::Create() {
    FLoading = true;
    LoadLayout();

    const QVariant Width = property("Width"), Height = property("Height");
    if (Width.isValid() && Height.isValid())
        FOuterSize = QSize(Width.toInt(), Height.toInt());
    FDialog = property("BorderStyle").toString() == QLatin1String("bsDialog");

    std::vector<QWidget *> Controls;
    CollectControls(this, Controls);
    const int PixelsPerInch = logicalDpiY();
    ApplyFontHeight(this, PixelsPerInch);
    for (QWidget *Control : Controls)
        ApplyFontHeight(Control, PixelsPerInch);

    const int TextHeight = QFontMetrics(font()).height();
    if (TextHeight != DesignTextHeight) {
        const auto Scale = [&](int Value) { return MulDiv(Value, TextHeight, DesignTextHeight); };
        for (QWidget *Control : Controls) {
            const QRect R = Control->geometry();
            Control->setGeometry(Scale(R.x()), Scale(R.y()), Scale(R.width()), Scale(R.height()));
            // A list's rows are laid out in pixels too.
            if (const QVariant ItemHeight = Control->property("ItemHeight"); ItemHeight.isValid())
                Control->setProperty("ItemHeight", Scale(ItemHeight.toInt()));
        }
        resize(Scale(width()), Scale(height()));
        if (!FOuterSize.isEmpty())
            FOuterSize = QSize(Scale(FOuterSize.width()), Scale(FOuterSize.height()));
    }

    FLoading = false;
    for (QWidget *Control : Controls)
        if (auto *Label = qobject_cast<TLabel *>(Control))
            Label->Loaded();

    if (FDialog) {
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                       | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        setFixedSize(size());
    }

    Protected([this] { emit OnCreate(this); });
}

void TForm::SetClientSize(const QSize &Size) {
    if (FDialog)
        setFixedSize(Size);
    else
        resize(Size);
}

// Centred on the screen by the outer size, rounded down, never off the top
// or left edge. With a Width and Height from the layout, the inner size is
// what the frame leaves of them.
void TForm::PlaceAtFirstShowing() {
    const QMargins Frame = FrameMargins(this);
    if (!FOuterSize.isEmpty())
        SetClientSize(FOuterSize.shrunkBy(Frame));
    const QSize Outer = size().grownBy(Frame);
    const QRect Screen = QGuiApplication::primaryScreen()->geometry();
    move(Screen.x() + std::max(0, (Screen.width() - Outer.width()) / 2),
         Screen.y() + std::max(0, (Screen.height() - Outer.height()) / 2));
}

void TForm::showEvent(QShowEvent *Event) {
    QWidget::showEvent(Event);
    if (Event->spontaneous())
        return;
    const TApplication *App = Application();
    if (App && App->MainForm() && App->MainForm() != this)
        KeepOffTaskBar(*this);
    if (!FShown) {
        FShown = true;
        PlaceAtFirstShowing();
        // Most window managers frame a window only once it is mapped.
        FFramePending = FrameMargins(this).isNull();
    }
}

bool TForm::event(QEvent *Event) {
    const bool Result = QWidget::event(Event);
    // Known once the window manager has framed the window, by its first
    // painting at the latest.
    if (FFramePending && !FrameMargins(this).isNull()) {
        FFramePending = false;
        PlaceAtFirstShowing();
    }
    if (Event->type() == QEvent::WindowActivate)
        Activated();
    return Result;
}

void TForm::Show() {
    if (isMinimized())
        showNormal();  // some window managers minimise even fixed dialogs
    else
        show();
    raise();
    activateWindow();
}

void TForm::Activated() {
    std::erase(FFormsByActivation, this);
    FFormsByActivation.insert(FFormsByActivation.begin(), this);
    // On restoring, the window manager may first activate another form of
    // the program than the one that had the focus; that does not count.
    if (TForm *Target = std::exchange(FRestoringTo, nullptr); Target && Target != this)
        return;
    if (FLastActive == this)
        return;
    FLastActive = this;
    Protected([this] { emit OnActivate(this); });
}

// A form that hides while it is active hands the activation on to the
// program's most recently active other visible form.
void TForm::setVisible(bool Visible) {
    const bool HandOn = !Visible && isVisible() && isActiveWindow();
    QWidget::setVisible(Visible);
    if (!HandOn)
        return;
    if (const TApplication *App = Application(); App && (App->Terminated() || App->HidingForMinimize()))
        return;
    for (TForm *Form : FFormsByActivation) {
        if (Form != this && Form->isVisible() && !Form->isMinimized()) {
            Form->activateWindow();
            return;
        }
    }
}

// Closing the main form ends the program; closing any other form hides it.
void TForm::closeEvent(QCloseEvent *Event) {
    TApplication *App = Application();
    if (App && App->MainForm() == this) {
        Event->ignore();
        App->Terminate();
    } else {
        Event->accept();
    }
}

void TForm::changeEvent(QEvent *Event) {
    QWidget::changeEvent(Event);
    TApplication *App = Application();
    if (Event->type() != QEvent::WindowStateChange || !App || App->MainForm() != this)
        return;
    const bool WasMinimized = static_cast<QWindowStateChangeEvent *>(Event)->oldState() & Qt::WindowMinimized;
    if (isMinimized() && !WasMinimized)
        App->MainFormMinimized();
    else if (!isMinimized() && WasMinimized)
        App->MainFormRestored();
}

} // namespace tovanel::platform

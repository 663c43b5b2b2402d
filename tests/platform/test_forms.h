// Forms for the tests: TTestForm stands in for a main window, TTestDialog for
// a dialog-style secondary window, TMissingForm has no layout at all, and
// TBigForm is larger than any screen. TTestButton stands in for a control.
#pragma once

#include "platform/form.h"

#include <QPushButton>

#include <functional>
#include <memory>

QT_BEGIN_NAMESPACE
namespace Ui {
class TTestForm;
class TTestDialog;
} // namespace Ui
QT_END_NAMESPACE

namespace tovanel::test {

// A button that raises OnClick as the platform's controls raise their events.
class TTestButton : public QPushButton {
    Q_OBJECT
public:
    explicit TTestButton(QWidget *parent = nullptr);

signals:
    void OnClick(QObject *sender);
};

class TTestForm : public platform::TForm {
    Q_OBJECT
public:
    TTestForm();
    ~TTestForm() override;

    // Runs inside FormCreate; a test can look around or throw from it.
    static inline std::function<void(TTestForm &)> WhenCreated;
    // Runs inside Button1Click, after it has noted its first step.
    std::function<void()> WhenClicked;

    int Creates = 0;
    int Activations = 0;
    bool LayoutLoadedAtCreate = false;
    std::vector<int> ClickSteps;
    std::unique_ptr<Ui::TTestForm> ui;

public slots:
    void FormCreate(QObject *sender);
    void FormActivate(QObject *sender);
    void Button1Click(QObject *sender);

protected:
    void LoadLayout() override;
};

class TTestDialog : public platform::TForm {
    Q_OBJECT
public:
    TTestDialog();
    ~TTestDialog() override;

    int Activations = 0;
    std::unique_ptr<Ui::TTestDialog> ui;

public slots:
    void OKButtonClick();

protected:
    void LoadLayout() override;
};

class TMissingForm : public platform::TForm {
    Q_OBJECT
public:
    // Runs before the (absent) layout is looked for.
    static inline std::function<void()> WhenLoading;

protected:
    void LoadLayout() override;
};

class TBigForm : public platform::TForm {
    Q_OBJECT
protected:
    void LoadLayout() override;
};

} // namespace tovanel::test

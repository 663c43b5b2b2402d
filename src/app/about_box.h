// The about box: product name, version, copyright and a note on the
// program's use, with one OK button that hides it. Created once, hidden, at
// start-up; the main window shows it (AboutBox->Show()), never modal, and it
// is hidden again by OK, by Enter anywhere in it, or by its own Close.
#pragma once

#include "platform/form.h"

#include <memory>

QT_BEGIN_NAMESPACE
namespace Ui {
class TAboutBox;
}
QT_END_NAMESPACE

namespace tovanel::app {

class TAboutBox : public platform::TForm {
    Q_OBJECT
public:
    TAboutBox();
    ~TAboutBox() override;

    // The controls: Panel1, OKButton, ProgramIcon, ProductName, Version,
    // Copyright, Comments, Label1.
    std::unique_ptr<Ui::TAboutBox> ui;

public slots:
    void OKButtonClick(QObject *sender);

protected:
    void LoadLayout() override;
};

// The one about box, set while it is being created.
extern TAboutBox *AboutBox;

} // namespace tovanel::app

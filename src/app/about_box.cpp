#include "about_box.h"

#include "ui_about_box.h"

namespace tovanel::app {

TAboutBox *AboutBox = nullptr;

TAboutBox::TAboutBox() = default;
TAboutBox::~TAboutBox() = default;

void TAboutBox::LoadLayout() {
    ui = std::make_unique<Ui::TAboutBox>();
    ui->setupUi(this);
    // The only control that takes the focus, so it keeps it whenever the box is active.
    ui->OKButton->setFocus();
}

void TAboutBox::OKButtonClick(QObject *) { AboutBox->hide(); }

} // namespace tovanel::app

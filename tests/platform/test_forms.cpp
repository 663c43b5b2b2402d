#include "test_forms.h"

#include "ui_test_dialog.h"
#include "ui_test_form.h"

#include "platform/protected.h"

namespace tovanel::test {

TTestButton::TTestButton(QWidget *parent) : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, [this] { platform::Protected([this] { emit OnClick(this); }); });
}

TTestForm::TTestForm() = default;
TTestForm::~TTestForm() = default;

void TTestForm::LoadLayout() {
    ui = std::make_unique<Ui::TTestForm>();
    ui->setupUi(this);
}

void TTestForm::FormCreate(QObject *) {
    ++Creates;
    LayoutLoadedAtCreate = ui && ui->Label1 && ui->Button1;
    if (WhenCreated)
        WhenCreated(*this);
}

void TTestForm::FormActivate(QObject *) { ++Activations; }

void TTestForm::Button1Click(QObject *) {
    ClickSteps.push_back(1);
    if (WhenClicked)
        WhenClicked();
    ClickSteps.push_back(2);
}

TTestDialog::TTestDialog() {
    connect(this, &TForm::OnActivate, this, [this] { ++Activations; });
}
TTestDialog::~TTestDialog() = default;

void TTestDialog::LoadLayout() {
    ui = std::make_unique<Ui::TTestDialog>();
    ui->setupUi(this);
}

void TTestDialog::OKButtonClick() { hide(); }

void TMissingForm::LoadLayout() {
    if (WhenLoading)
        WhenLoading();
    TForm::LoadLayout();
}

void TBigForm::LoadLayout() { resize(3000, 2000); }

} // namespace tovanel::test

#include "main_window.h"

#include "about_box.h"
#include "ui_main_window.h"

#include "core/gestation_table.h"
#include "platform/run_time.h"

namespace tovanel::app {

TForm1 *Form1 = nullptr;

namespace {

// The date rules under this machine's settings and clock.
core::TDateTime CurrentDate() { return core::CurrentDate(platform::RunTime().Today); }

core::TDateTime DateFromText(const QString &Text) {
    const platform::TRunTime &RunTime = platform::RunTime();
    return core::DateFromText(Text.toStdString(), RunTime.DateSettings, RunTime.Today);
}

QString DateToText(core::TDateTime Date) {
    return QString::fromStdString(core::DateToText(Date, platform::RunTime().DateSettings));
}

} // namespace

TForm1::TForm1() = default;
TForm1::~TForm1() = default;

void TForm1::LoadLayout() {
    ui = std::make_unique<Ui::TForm1>();
    ui->setupUi(this);
}

void TForm1::FormCreate(QObject *) { core::InitAnimals(); }

void TForm1::FormActivate(QObject *) {
    ui->AnimalListBox->Clear();
    for (const core::TAnimal &Animal : core::Animals)
        ui->AnimalListBox->Add(QString::fromLatin1(Animal.Name.data(), qsizetype(Animal.Name.size())));
    ui->AnimalListBox->setItemIndex(0);
    ui->BreedingDate->SetText(DateToText(CurrentDate())); // may run BreedingDateChange
    WriteBirthingDates(CurrentDate(), 0);
}

void TForm1::AnimalListBoxClick(QObject *) {
    core::TDateTime Base;
    try {
        Base = DateFromText(ui->BreedingDate->Text());
    } catch (const core::EConvertError &) {
        Base = CurrentDate();
        ui->BreedingDate->SetText(DateToText(Base)); // may run BreedingDateChange
    }
    WriteSelectedBirthingDates(Base);
}

void TForm1::BreedingDateChange(QObject *) {
    core::TDateTime Base;
    try {
        Base = DateFromText(ui->BreedingDate->Text());
    } catch (const core::EConvertError &) {
        Base = CurrentDate();
    }
    WriteSelectedBirthingDates(Base);
}

void TForm1::Image1DblClick(QObject *) { AboutBox->Show(); }

void TForm1::WriteSelectedBirthingDates(core::TDateTime Base) {
    // The list always has a selection once the window has been activated;
    // before that there is no species to compute for.
    if (const int Position = ui->AnimalListBox->ItemIndex(); Position >= 0)
        WriteBirthingDates(Base, Position);
}

void TForm1::WriteBirthingDates(core::TDateTime Base, int Position) {
    const core::TBirthingRange Range = core::BirthingRange(Base, Position, platform::RunTime().DateSettings);
    ui->BirthingDate1->SetText(QString::fromStdString(Range.Earliest));
    ui->BirthingDate2->SetText(QString::fromStdString(Range.Latest));
}

} // namespace tovanel::app

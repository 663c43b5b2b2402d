#include "main_window.h"

#include "about_box.h"
#include "ui_main_window.h"

#include "core/gestation_table.h"
#include "platform/accessible.h"
#include "platform/run_time.h"

namespace tovanel::app {

TForm1 *Form1 = nullptr;

namespace {

// The date settings and the clock, as start-up set them: the window's one reader of them.
const platform::TRunTime &Settings() { return platform::RunTime(); }

// The date rules under this machine's settings and clock.
core::TDateTime CurrentDate() { return core::CurrentDate(Settings().Today); }

core::TDateTime DateFromText(const QString &text) {
    return core::DateFromText(text.toStdString(), Settings().DateSettings, Settings().Today);
}

QString DateToText(core::TDateTime date) {
    return QString::fromStdString(core::DateToText(date, Settings().DateSettings));
}

core::TBirthingRange BirthingRange(core::TDateTime base, int position) {
    return core::BirthingRange(base, position, Settings().DateSettings);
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
    for (const core::TAnimal &animal : core::Animals)
        ui->AnimalListBox->Add(QString::fromLatin1(animal.Name.data(), qsizetype(animal.Name.size())));
    ui->AnimalListBox->setItemIndex(0);
    ui->BreedingDate->SetText(DateToText(CurrentDate())); // may run BreedingDateChange
    WriteBirthingDates(CurrentDate(), 0);
}

void TForm1::AnimalListBoxClick(QObject *) { WriteSelectedBirthingDates(BreedingDateOrToday(TUnreadable::PutToday)); }

void TForm1::BreedingDateChange(QObject *) {
    WriteSelectedBirthingDates(BreedingDateOrToday(TUnreadable::Keep));
    // The user typing: the birthing-date fields, elsewhere in the tab order,
    // cannot say their new range themselves; it is said once the date is whole.
    if (!ui->BreedingDate->Model().Modified())
        return;
    const bool whole = !ui->BreedingDate->Text().contains(QLatin1Char(' '));
    platform::Announce(this, whole ? QStringLiteral("%1 %2, %3 %4")
                                         .arg(ui->BirthingDate1->accessibleName(), ui->BirthingDate1->Text(),
                                              ui->BirthingDate2->accessibleName(), ui->BirthingDate2->Text())
                                   : QString());
}

core::TDateTime TForm1::BreedingDateOrToday(TUnreadable unreadable) {
    try {
        return DateFromText(ui->BreedingDate->Text());
    } catch (const core::EConvertError &) {
        const core::TDateTime today = CurrentDate();
        if (unreadable == TUnreadable::PutToday)
            ui->BreedingDate->SetText(DateToText(today)); // may run BreedingDateChange
        return today;
    }
}

void TForm1::Image1DblClick(QObject *) { AboutBox->Show(); }

void TForm1::WriteSelectedBirthingDates(core::TDateTime base) {
    // The list always has a selection once the window has been activated;
    // before that there is no species to compute for.
    if (const int position = ui->AnimalListBox->ItemIndex(); position >= 0)
        WriteBirthingDates(base, position);
}

void TForm1::WriteBirthingDates(core::TDateTime base, int position) {
    const core::TBirthingRange range = BirthingRange(base, position);
    ui->BirthingDate1->SetText(QString::fromStdString(range.Earliest));
    ui->BirthingDate2->SetText(QString::fromStdString(range.Latest));
}

} // namespace tovanel::app

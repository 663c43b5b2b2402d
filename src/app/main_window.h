// Tovanel's windows, and how an event becomes two birthing dates.
//
// TForm1 (this file) is the main window: the species list, the breeding date
// and the earliest and latest birthing date. TAboutBox (about_box.h) is the
// about box, shown beside it on a double-click of the banner. Both are forms of
// the platform layer (platform/form.h) whose layouts are .ui files; the
// application object (platform/application.h) creates them, runs the message
// loop and reports any exception that leaves a handler.
//
// A key press in the breeding-date field: TMaskEdit lays the digit into its
// position and raises OnChange; BreedingDateChange reads the field's text with
// DateFromText (today when it cannot be read), adds the selected species'
// shortest and longest gestation (BirthingRange) and writes the earliest, then
// the latest birthing date. A pick in the species list does the same through
// AnimalListBoxClick, which also puts today's date into an unreadable
// breeding-date field. Every time the focus comes back to this window from
// another of the program's windows, FormActivate resets it to today.
#pragma once

#include "core/calendar.h"
#include "platform/form.h"

#include <memory>

QT_BEGIN_NAMESPACE
namespace Ui {
class TForm1;
}
QT_END_NAMESPACE

namespace tovanel::app {

class TForm1 : public platform::TForm {
    Q_OBJECT
public:
    TForm1();
    ~TForm1() override;

    std::unique_ptr<Ui::TForm1> ui; // the controls of the layout

public slots:
    void FormCreate(QObject *sender);
    void FormActivate(QObject *sender);
    void AnimalListBoxClick(QObject *sender);
    void BreedingDateChange(QObject *sender);
    void Image1DblClick(QObject *sender);

protected:
    void LoadLayout() override;

private:
    enum class TUnreadable { Keep, PutToday };
    // The breeding date the field shows, or today's date when its text cannot
    // be read; with PutToday, today's date then also goes into the field.
    core::TDateTime BreedingDateOrToday(TUnreadable unreadable);
    // The earliest, then the latest birthing date of a table position.
    void WriteBirthingDates(core::TDateTime base, int position);
    // The same for the selected species.
    void WriteSelectedBirthingDates(core::TDateTime base);
};

extern TForm1 *Form1;

} // namespace tovanel::app

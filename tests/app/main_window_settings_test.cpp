// The main window under date settings other than the defaults, read as the
// program reads them at start-up: an [intl] file with "." as the separator and
// a day-first pattern, under a fixed "today" of 5 March 2024.
#include "main_window.h"
#include "ui_main_window.h"

#include "about_box.h"
#include "platform/application.h"
#include "platform/run_time.h"
#include "settings/system_date_settings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace tovanel;
using app::Form1;

class TMainWindowSettingsTest : public QObject {
    Q_OBJECT

    QStringList Dates() {
        return {Form1->ui->BreedingDate->Text(), Form1->ui->BirthingDate1->Text(), Form1->ui->BirthingDate2->Text()};
    }
    void Key(Qt::Key key) { QTest::keyClick(Form1->windowHandle(), key); }

private slots:
    void DayFirstWithFullStops() {
        Form1->Show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QCOMPARE(Dates(), QStringList({"05.03.2024", "29.04.2025", "26.09.2025"}));

        Form1->ui->AnimalListBox->setFocus();
        for (int row = 0; row < 9; ++row)
            Key(Qt::Key_Down);
        QCOMPARE(Form1->ui->AnimalListBox->currentItem()->text(), "Cat");
        Key(Qt::Key_Tab); // over the Close button
        Key(Qt::Key_Tab); // into the breeding date, its whole text selected
        QCOMPARE(QApplication::focusWidget(), Form1->ui->BreedingDate);
        for (const char digit : QByteArray("15012005"))
            QTest::keyClick(Form1->windowHandle(), digit);
        QCOMPARE(Dates(), QStringList({"15.01.2005", "15.03.2005", "24.03.2005"}));
    }
};

int main(int argc, char *argv[]) {
    QTemporaryDir config;
    if (!QDir(config.path()).mkpath("tovanel"))
        return 2;
    QFile ini(config.filePath("tovanel/tovanel.ini"));
    if (!ini.open(QIODevice::WriteOnly) || ini.write("[intl]\nsDate=.\nsShortDate=dd.MM.yyyy\n") < 0)
        return 2;
    ini.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    platform::SetRunTime({.DateSettings = settings::ReadSystemDateSettings(), .Today = [] {
                              return core::TCivilDate{2024, 3, 5};
                          }});
    platform::TApplication application(argc, argv);
    application.CreateForm(Form1);
    application.CreateForm(app::AboutBox);
    TMainWindowSettingsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_settings_test.moc"

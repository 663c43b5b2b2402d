// Tovanel: when is an animal bred on a given date due?
#include "about_box.h"
#include "main_window.h"

#include "platform/application.h"
#include "platform/run_time.h"
#include "settings/system_date_settings.h"

using namespace tovanel;

int main(int argc, char *argv[]) {
    platform::RunTime().DateSettings = settings::ReadSystemDateSettings();
    platform::TApplication Application(argc, argv);
    try {
        Application.CreateForm(app::Form1);
        Application.CreateForm(app::AboutBox);
        Application.Run();
    } catch (const std::exception &E) {
        Application.ShowStartupFailure(E);
        return 1;
    }
    return 0;
}

// Tovanel: when is an animal bred on a given date due?
#include "about_box.h"
#include "command_line.h"
#include "main_window.h"

#include "platform/application.h"
#include "platform/image.h"
#include "platform/run_time.h"
#include "platform/start_up.h"
#include "settings/system_date_settings.h"

#include <QIcon>

#include <cstdio>

using namespace tovanel;

// The steps run in a fixed order: command line, display check, date settings, application, forms.
// The first two can end the program before TApplication is constructed.
int main(int argc, char *argv[]) {
    platform::PrepareProcess();
    if (const std::optional<int> exitCode = app::AnswerCommandLine(argc, argv))
        return *exitCode;
    platform::TDisplayCheck display(argc, argv);
    if (display.Problem()) {
        std::fprintf(stderr, "%s\n", display.Problem()->c_str());
        return 1;
    }
    platform::SetRunTime({.DateSettings = settings::ReadSystemDateSettings()});
    platform::TApplication application(argc, argv);
    display.Close();
    application.setWindowIcon(QIcon(platform::PngPicture(":/app/MAINICON.png")));
    try {
        // Both forms exist before Run starts, so AboutBox, null until then, is set by the time the
        // main window handles events.
        application.CreateForm(app::Form1);
        application.CreateForm(app::AboutBox);
        application.Run();
    } catch (const std::exception &e) {
        // Exceptions from creating the forms and from Run both end here with exit code 1.
        application.ShowStartupFailure(e);
        return 1;
    }
    return 0;
}

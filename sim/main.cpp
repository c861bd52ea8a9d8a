// The `brevanto` executable: the desktop window, or with --headless the scenario runner.
#include "HostMain.h"
#include "SampleApp.h"
#include "services/ApplicationServices.h"
#include "ui/Application.h"

#if BREVANTO_HAVE_APP
#include "app/AppMain.h"
#endif

int main(int argc, char** argv) {
    services::connectApplication(ui::Application::shared());
#if BREVANTO_HAVE_APP
    // Scenarios may open the app's screens by class name.
    sim::ScreenCatalog screens{&brevantoMakeScreen, &brevantoScreenNames};
    return sim::hostMain(
        argc, argv, [] { return brevantoMakeAppDelegate(); }, screens);
#else
    return sim::hostMain(argc, argv, &sim::makeSampleDelegate);
#endif
}

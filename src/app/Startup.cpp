#include "app/Startup.h"

#include "app/AppContext.h"
#include "app/AppPaths.h"
#include "app/InstallSettings.h"

namespace Startup {

bool run() {
    app().reset();
    AppPaths::initFromApplication();
    settings() = InstallSettings::load(AppPaths::settingsPath());
    return true;
}

} // namespace Startup

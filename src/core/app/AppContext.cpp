/*
 * Keeps the context app() hands out and compares the signed-in name with the administrator
 * setting.
 */
#include "core/app/AppContext.h"

#include "core/app/InstallSettings.h"

namespace {
AppContext g_app;
}

AppContext& app() {
    return g_app;
}

bool AppContext::isAdmin() const {
    return currentUser.signedIn() && currentUser.personName == settings().adminUserName;
}

#include "TestRegistry.h"

#include "common/ComboBoxes.h"
#include "mainwin/FormOpener.h"

#include <QApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    ComboBoxes::widenListsToEntries(&app);
    // As the main window does at start-up: the pickers' buttons open registered forms.
    InstallRegisteredFormsOpener();
    return TestRegistry::runAll(argc, argv);
}

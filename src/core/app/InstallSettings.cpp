#include "core/app/InstallSettings.h"

#include "core/app/AppPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
InstallSettings g_settings;

void readOrWrite(QSettings& ini, const QString& key, QString& value) {
    if (ini.contains(key))
        value = ini.value(key).toString();
    else
        ini.setValue(key, value);
}
} // namespace

InstallSettings& settings() {
    return g_settings;
}

InstallSettings InstallSettings::load(const QString& iniPath) {
    InstallSettings s;
    const bool fresh = QFileInfo(iniPath).size() == 0;
    // Owner-only before the first byte: the file holds the database password.
    AppPaths::makeOwnerOnly(iniPath);
    {
        QSettings ini(iniPath, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Corvane"));
        readOrWrite(ini, QStringLiteral("DbPassword"), s.dbPassword);
        readOrWrite(ini, QStringLiteral("AdminUserName"), s.adminUserName);
        if (fresh || ini.contains(QStringLiteral("AdminPassword")))
            readOrWrite(ini, QStringLiteral("AdminPassword"), s.adminPassword);
        readOrWrite(ini, QStringLiteral("WebSiteUrl"), s.webSiteUrl);
        readOrWrite(ini, QStringLiteral("TutorialUrl"), s.tutorialUrl);
        readOrWrite(ini, QStringLiteral("SupportChatUrl1"), s.supportChatUrl1);
        readOrWrite(ini, QStringLiteral("SupportChatUrl2"), s.supportChatUrl2);
        readOrWrite(ini, QStringLiteral("SupportContact1"), s.supportContact1);
        readOrWrite(ini, QStringLiteral("SupportContact2"), s.supportContact2);
        readOrWrite(ini, QStringLiteral("CalculatorCommand"), s.calculatorCommand);
        readOrWrite(ini, QStringLiteral("ShutdownCommand"), s.shutdownCommand);
        ini.endGroup();
        ini.sync();
    }
    return s;
}

void InstallSettings::forgetAdminPassword(const QString& iniPath) {
    QSettings ini(iniPath, QSettings::IniFormat);
    if (!ini.contains(QStringLiteral("Corvane/AdminPassword"))) return;
    ini.remove(QStringLiteral("Corvane/AdminPassword"));
    ini.sync();
}

QString InstallSettings::resolvedCalculator() const {
    if (!calculatorCommand.trimmed().isEmpty()) return calculatorCommand.trimmed();
    for (const char* name : {"gnome-calculator", "kcalc", "galculator", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty()) return path;
    }
    return {};
}

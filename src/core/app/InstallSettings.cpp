#include "core/app/InstallSettings.h"

#include "core/app/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
InstallSettings g_settings;

using Additions = QList<QPair<QString, QString>>;

void readOrAdd(const QSettings& ini, const QString& key, QString& value, Additions* added) {
    const QString full = QStringLiteral("Corvane/") + key;
    if (ini.contains(full))
        value = ini.value(full).toString();
    else
        added->append({full, value});
}

// Writes what `ini` holds, with `without` left out, in place of the file at `iniPath`: into a
// file beside it that is flushed and renamed over it, so that a full disk leaves the old file (or
// none), never an empty or half-written one.
bool writeWhole(const QSettings& ini, const Additions& added, const QString& iniPath, const QString& without,
                QString* error) {
    const QString temp = QFileInfo(iniPath).absolutePath() + QStringLiteral("/.") +
                         QFileInfo(iniPath).fileName() + QStringLiteral(".writing");
    QFile::remove(temp);
    bool ok = AppPaths::makeOwnerOnly(temp, error);
    if (ok) {
        QSettings out(temp, QSettings::IniFormat);
        for (const QString& key : ini.allKeys())
            if (key != without) out.setValue(key, ini.value(key));
        for (const auto& [key, value] : added)
            out.setValue(key, value);
        out.sync();
        ok = out.status() == QSettings::NoError;
        if (!ok && error) {
            QString why;
            // QSettings gives no reason of its own: whether the folder takes a file says it.
            *error = AppPaths::canWriteIn(QFileInfo(iniPath).absolutePath(), &why)
                         ? QStringLiteral("无法写入设置文件：") + QDir::toNativeSeparators(iniPath)
                         : why;
        }
    }
    if (ok) return AppPaths::replaceWith(temp, iniPath, error);
    QFile::remove(temp);
    return false;
}
} // namespace

InstallSettings& settings() {
    return g_settings;
}

InstallSettings InstallSettings::load(const QString& iniPath, QString* error) {
    InstallSettings s;
    const bool fresh = QFileInfo(iniPath).size() == 0;
    // Only read here: what is missing is written with the rest into a new file below.
    const QSettings ini(iniPath, QSettings::IniFormat);
    Additions added;
    readOrAdd(ini, QStringLiteral("DbPassword"), s.dbPassword, &added);
    readOrAdd(ini, QStringLiteral("AdminUserName"), s.adminUserName, &added);
    if (fresh || ini.contains(QStringLiteral("Corvane/AdminPassword")))
        readOrAdd(ini, QStringLiteral("AdminPassword"), s.adminPassword, &added);
    readOrAdd(ini, QStringLiteral("WebSiteUrl"), s.webSiteUrl, &added);
    readOrAdd(ini, QStringLiteral("TutorialUrl"), s.tutorialUrl, &added);
    readOrAdd(ini, QStringLiteral("SupportChatUrl1"), s.supportChatUrl1, &added);
    readOrAdd(ini, QStringLiteral("SupportChatUrl2"), s.supportChatUrl2, &added);
    readOrAdd(ini, QStringLiteral("SupportContact1"), s.supportContact1, &added);
    readOrAdd(ini, QStringLiteral("SupportContact2"), s.supportContact2, &added);
    readOrAdd(ini, QStringLiteral("CalculatorCommand"), s.calculatorCommand, &added);
    readOrAdd(ini, QStringLiteral("ShutdownCommand"), s.shutdownCommand, &added);
    QString why;
    if (fresh || !added.isEmpty() ? !writeWhole(ini, added, iniPath, {}, &why)
                                  : !AppPaths::makeOwnerOnly(iniPath, &why)) {
        if (error) *error = why;
    }
    return s;
}

bool InstallSettings::forgetAdminPassword(const QString& iniPath, QString* error) {
    const QString key = QStringLiteral("Corvane/AdminPassword");
    const QSettings ini(iniPath, QSettings::IniFormat);
    if (!ini.contains(key)) return true;
    return writeWhole(ini, {}, iniPath, key, error);
}

QString InstallSettings::resolvedCalculator() const {
    if (!calculatorCommand.trimmed().isEmpty()) return calculatorCommand.trimmed();
    for (const char* name : {"gnome-calculator", "kcalc", "galculator", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty()) return path;
    }
    return {};
}

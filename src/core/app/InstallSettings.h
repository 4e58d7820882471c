#pragma once

#include <QString>

// The installation settings kept in Corvane.ini in the data folder. A missing file
// or key is written with its default on load, so an installer (or the user) can
// change them; the file is readable by its owner only.
struct InstallSettings {
    QString dbPassword = QStringLiteral("tovag5836");
    QString adminUserName = QStringLiteral("vorel");
    QString adminPassword = QStringLiteral("9173");
    QString webSiteUrl = QStringLiteral("https://corvane.example/");
    QString tutorialUrl = QStringLiteral("https://corvane.example/tutorial/");
    QString supportChatUrl1 = QStringLiteral("https://corvane.example/support/chat1");
    QString supportChatUrl2 = QStringLiteral("https://corvane.example/support/chat2");
    QString supportContact1 = QStringLiteral("800000001");
    QString supportContact2 = QStringLiteral("800000002");
    QString calculatorCommand; // empty: the first calculator found on PATH
    QString shutdownCommand = QStringLiteral("systemctl poweroff");

    // Reads Corvane.ini (writing the defaults for what is missing; AdminPassword only into a
    // new file, since it is taken out once the administrator has changed it). The file is
    // written whole or not at all; when it cannot be, *error says why and the values read (or
    // the defaults) are answered all the same.
    static InstallSettings load(const QString& iniPath, QString* error = nullptr);
    // Takes AdminPassword out of the file: the first administrator has a password of his own,
    // and the one the file held must not stay there in the clear. False with the reason when
    // the file could not be written (it then still holds the key).
    static bool forgetAdminPassword(const QString& iniPath, QString* error = nullptr);

    // The calculator to run: the setting, else the first of gnome-calculator, kcalc,
    // galculator, xcalc on PATH; empty when there is none.
    QString resolvedCalculator() const;
};

// The settings in force for this run (loaded at start-up, replaced by tests).
InstallSettings& settings();

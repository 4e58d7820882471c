/*
 * Answers true at the first Num Lock LED directory whose brightness file reads above zero; a file
 * that cannot be opened or holds no number counts as off.
 */
#include "mainwin/NumLockState.h"

#include <QDir>
#include <QFile>

namespace NumLockState {

bool isOn(const QString& ledsDir) {
    const QDir dir(ledsDir);
    const QStringList leds = dir.entryList({QStringLiteral("*::numlock")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& led : leds) {
        QFile f(dir.filePath(led + QStringLiteral("/brightness")));
        if (f.open(QIODevice::ReadOnly) && f.readAll().trimmed().toInt() > 0) return true;
    }
    return false;
}

} // namespace NumLockState

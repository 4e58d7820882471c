#pragma once

#include <QString>

// The keyboard's Num Lock state for the status bar. Qt does not report it, so it is read
// from the keyboard LEDs the kernel lists (one "…::numlock" LED per keyboard); false when
// no keyboard offers one.
namespace NumLockState {

inline const QString kLedsDir = QStringLiteral("/sys/class/leds");

bool isOn(const QString& ledsDir = kLedsDir);

} // namespace NumLockState

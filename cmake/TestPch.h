// Headers compiled once for every test program: the interface's and Qt Test.
#pragma once

#include "UiPch.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

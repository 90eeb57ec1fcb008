#pragma once
#include <QString>

namespace kavrin {

// The folder of the running executable, ending in a path delimiter; the program's own files are named by
// appending their bare names to it. Needs a QCoreApplication.
QString programFolder();

// The settings file: the executable's full name with its extension replaced by ".ini".
QString settingsFileName();

} // namespace kavrin

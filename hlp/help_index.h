#pragma once
// The help window's index of the program's own help: the keywords of the help's topic file, the file named
// like the help file with the extension ".txt" beside it, the same topics the help file is built from.
#include "platform/help_viewer.h"

namespace kavrin {

// Every keyword of every topic, read as the help file reads them (escapes resolved, blanks around them
// dropped), one entry per keyword and topic: keywords that differ only in letter case are one keyword, spelled
// as first given, in the order of their capitals and then of the topics. A topic file that cannot be read
// gives no index.
QList<HelpIndexEntry> readHelpIndex(const QString& helpFile);

} // namespace kavrin

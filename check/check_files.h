#pragma once
// What the topic check needs from the disc: the files beside the topic file, for the picture references.
#include "check/topic_check.h"

#include <QString>

namespace kavrin {

// The check options for a topic file: the bare names of the files in its folder. An empty name (a tree not
// saved yet) gives options that skip the picture check.
CheckOptions pictureFolderOptions(const QString& topicFile);

} // namespace kavrin

#pragma once
// Whole-file reading and writing. Failures throw KavrinError with the message the author sees.
#include <QString>
#include <string>
#include <string_view>

namespace kavrin {

std::string readWholeFile(const QString& path);

// Writes to a temporary file beside the target and renames it into place, so a write that fails part way
// leaves the previous file as it was.
void writeWholeFile(const QString& path, std::string_view bytes);

} // namespace kavrin

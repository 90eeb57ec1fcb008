#pragma once
// The CSV file of an import read from disc in pieces of whole lines, so it is never held whole beside the
// topics made of it: the window's Import CSV and kavrinc import --csv read it alike.
#include <functional>
#include <string_view>

namespace kavrin {

class FileBytes;
class Progress;

// Calls line(number, text) for every line, numbered from 1, until a NUL byte ends the text (as it does for
// every reader of a file whole) or line() returns false; pieceRead() after the lines of each piece. `progress`
// hears of the bytes read.
void readCsvLines(FileBytes& file, const std::function<bool(long long, std::string_view)>& line,
                  const std::function<void()>& pieceRead = {}, Progress* progress = nullptr);

} // namespace kavrin

/*
 * Hands a file's text to a callback line by line, one piece at a time, until a NUL or a false
 * return.
 */
#include "topics/import_file.h"

#include "platform/files.h"
#include "platform/progress.h"
#include "platform/text_lines.h"

namespace kavrin {

void readCsvLines(FileBytes& file, const std::function<bool(long long, std::string_view)>& line,
                  const std::function<void()>& pieceRead, Progress* progress)
{
    long long number = 0;
    std::size_t read = 0;
    bool going = true;
    reportProgress(progress, 0, file.size());
    for (std::string_view piece = file.next(); !piece.empty() && going; piece = file.next()) {
        const std::size_t nul = piece.find('\0');
        // Without a NUL, nul is npos and substr keeps the whole piece.
        forEachLine(piece.substr(0, nul), [&](std::string_view text) {
            // The callback cannot stop forEachLine, so the piece's remaining lines are skipped
            // here, uncounted.
            if (!going)
                return;
            // text points into piece: with read 1000 and offset 24, 1024 is reported.
            if (++number % progressEvery == 0)
                reportProgress(progress, read + static_cast<std::size_t>(text.data() - piece.data()), file.size());
            going = line(number, text);
        });
        if (pieceRead)
            pieceRead();
        if (nul != std::string_view::npos)
            break;
        reportProgress(progress, read += piece.size(), file.size());
    }
}

} // namespace kavrin

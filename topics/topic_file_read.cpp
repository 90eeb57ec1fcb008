#include "topics/topic_file_read.h"

#include "platform/files.h"
#include "topics/topic_file.h"

#include <cstring>

namespace kavrin {

void readTopicFile(FileBytes& file, TopicTree& tree)
{
    constexpr std::size_t pieceSize = 8 << 20;
    const std::string_view bytes = file.bytes();
    TopicFileReader reader(tree);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.size();
        if (end - start > pieceSize) {
            // The piece ends just after its last LF; a piece without one runs on to the file's end.
            const std::string_view window = bytes.substr(start, pieceSize);
            if (const auto lf = window.rfind('\n'); lf != std::string_view::npos)
                end = start + lf + 1;
        }
        if (!reader.read(bytes.substr(start, end - start)))
            break;
        file.release(end);
        start = end;
    }
}

} // namespace kavrin

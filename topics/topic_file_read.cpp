#include "topics/topic_file_read.h"

#include "platform/files.h"
#include "platform/progress.h"
#include "topics/topic_file.h"

#include <memory>


namespace kavrin {

std::optional<std::uint64_t> readTopicFile(FileBytes& file, TopicTree& tree, Progress* progress)
{
    return whileReading(file.path(), [&] {
        // Held while reading and given back when an allocation fails, so that the message still has room: the
        // tree's small blocks may have taken the last of it.
        const auto reserve = std::make_unique<char[]>(64 * 1024);
        TopicFileReader reader(tree);
        std::size_t done = 0;
        reportProgress(progress, 0, file.size());
        for (std::string_view piece = file.next(); !piece.empty(); piece = file.next()) {
            if (!reader.read(piece))
                break;
            reportProgress(progress, done += piece.size(), file.size());
        }
        return reader.nulOffset();
    });
}

} // namespace kavrin

#include "topics/topic_file_read.h"

#include "platform/files.h"
#include "platform/progress.h"
#include "topics/topic_file.h"


namespace kavrin {

std::optional<std::uint64_t> readTopicFile(FileBytes& file, TopicTree& tree, Progress* progress)
{
    return whileReading(file.path(), [&] {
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

#include "topics/topic_file_read.h"

#include "platform/files.h"
#include "topics/topic_file.h"


namespace kavrin {

std::optional<std::uint64_t> readTopicFile(FileBytes& file, TopicTree& tree)
{
    return whileReading(file.path(), [&] {
        TopicFileReader reader(tree);
        for (std::string_view piece = file.next(); !piece.empty(); piece = file.next())
            if (!reader.read(piece))
                break;
        return reader.nulOffset();
    });
}

} // namespace kavrin

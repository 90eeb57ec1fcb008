#include "topics/topic_file_read.h"

#include "platform/files.h"
#include "topics/topic_file.h"


namespace kavrin {

void readTopicFile(FileBytes& file, TopicTree& tree)
{
    whileReading(file.path(), [&] {
        TopicFileReader reader(tree);
        for (std::string_view piece = file.next(); !piece.empty(); piece = file.next())
            if (!reader.read(piece))
                break;
    });
}

} // namespace kavrin

#pragma once
// Topics made from outside files: one topic per line of a CSV file, one per plain text file.
#include "topics/topic.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin {

// The fields of one CSV line. Fields end at a comma and also at a blank (any character of code 1 to 32);
// blanks around fields vanish. A field in double quotes keeps its blanks and commas, a doubled double quote
// in it stands for one, and it runs to the end of the line when its closing quote is missing; text right
// after a closing quote starts a new field. A comma at the end of the line adds no field.
std::vector<std::string> splitCsvLine(std::string_view line);

// The texts of one imported topic. A field or line list too short to fill it leaves the rest as a new topic
// has it; `missing` is then the position of the first one it lacked (the list-index error to report).
struct ImportedTopic {
    Topic topic;
    std::optional<std::size_t> missing;
};

// Field 0 is the title and heading (and, without spaces, the ID), field 1 the keywords, every further
// field one body line after "\pard".
ImportedTopic csvTopic(const std::vector<std::string>& fields);
// csvTopic(splitCsvLine(line)), without the list of fields in between.
ImportedTopic csvLineTopic(std::string_view line);
// Line 0 is the title and heading (and, without spaces, the ID), line 1 the keywords; the body is every
// line, each followed by a line-break mark.
ImportedTopic txtTopic(const std::vector<std::string>& lines);

// Why the topic file could not keep this imported topic, naming `where` it came from; nothing when it can.
std::optional<std::string> importRefusal(const Topic& topic, const std::string& where);

} // namespace kavrin

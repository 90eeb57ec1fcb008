#include "topics/import_text.h"

#include "platform/messages.h"
#include "topics/panel_text.h"
#include "topics/topic_file.h"

namespace kavrin {

namespace {
bool isBlank(char c)
{
    const auto code = static_cast<unsigned char>(c);
    return code >= 1 && code <= 32;
}

// The texts both imports fill first; the rest stays as a new topic has it until a second field or line
// is there.
ImportedTopic titled(const std::vector<std::string>& items)
{
    ImportedTopic imported{newTopic(), std::nullopt};
    if (items.empty()) {
        imported.missing = 0;
        return imported;
    }
    imported.topic.title = items[0];
    imported.topic.id = withoutBlanks(items[0]);
    if (items.size() < 2) {
        imported.missing = 1;
        return imported;
    }
    imported.topic.keywords = items[1];
    imported.topic.heading = items[0];
    return imported;
}
} // namespace

std::vector<std::string> splitCsvLine(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < line.size() && isBlank(line[at]))
            ++at;
    };
    skipBlanks();
    while (at < line.size()) {
        std::string field;
        if (line[at] == '"') {
            ++at;
            while (at < line.size()) {
                const std::size_t quote = line.find('"', at);
                if (quote == std::string_view::npos) { // unclosed: the rest of the line
                    field.append(line, at);
                    at = line.size();
                    break;
                }
                field.append(line, at, quote - at);
                at = quote + 1;
                if (at < line.size() && line[at] == '"') {
                    field += '"';
                    ++at;
                } else {
                    break;
                }
            }
        } else {
            const std::size_t start = at;
            while (at < line.size() && line[at] != ',' && !isBlank(line[at]))
                ++at;
            field.assign(line, start, at - start);
        }
        fields.push_back(std::move(field));
        skipBlanks();
        if (at < line.size() && line[at] == ',') {
            ++at;
            skipBlanks();
        }
    }
    return fields;
}

ImportedTopic csvTopic(const std::vector<std::string>& fields)
{
    ImportedTopic imported = titled(fields);
    for (std::size_t i = 2; i < fields.size(); ++i) {
        imported.topic.body += '~';
        imported.topic.body += fields[i];
    }
    return imported;
}

ImportedTopic txtTopic(const std::vector<std::string>& lines)
{
    ImportedTopic imported = titled(lines);
    if (imported.missing)
        return imported;
    std::string& body = imported.topic.body;
    body.clear();
    for (const std::string& line : lines) {
        body += line;
        body += '~';
    }
    return imported;
}

std::optional<std::string> importRefusal(const Topic& topic, const std::string& where)
{
    for (const auto& [text, field] : {std::pair{&topic.title, titleName}, {&topic.id, fieldName(IdField)},
                                      {&topic.keywords, fieldName(KeywordsField)},
                                      {&topic.heading, fieldName(HeadingField)}, {&topic.body, fieldName(BodyField)}})
        if (!fitsTopicFile(*text))
            return msg::importCannotKeep(where, field);
    return std::nullopt;
}

} // namespace kavrin

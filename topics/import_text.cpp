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

namespace {
// Calls field(std::string_view) for every field of the line, in order. A field is a view into the line, or
// into `scratch` when a doubled quote had to be undone; it stays valid until the next call.
template <typename FieldFn>
void forEachCsvField(std::string_view line, std::string& scratch, FieldFn&& field)
{
    std::size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < line.size() && isBlank(line[at]))
            ++at;
    };
    skipBlanks();
    while (at < line.size()) {
        if (line[at] == '"') {
            ++at;
            const std::size_t quote = line.find('"', at);
            if (quote == std::string_view::npos) { // unclosed: the rest of the line
                field(line.substr(at));
                at = line.size();
            } else if (quote + 1 >= line.size() || line[quote + 1] != '"') { // no doubled quote: the line's bytes
                field(line.substr(at, quote - at));
                at = quote + 1;
            } else {
                scratch.clear();
                while (at < line.size()) {
                    const std::size_t next = line.find('"', at);
                    if (next == std::string_view::npos) {
                        scratch.append(line, at);
                        at = line.size();
                        break;
                    }
                    scratch.append(line, at, next - at);
                    at = next + 1;
                    if (at < line.size() && line[at] == '"') {
                        scratch += '"';
                        ++at;
                    } else {
                        break;
                    }
                }
                field(std::string_view(scratch));
            }
        } else {
            const std::size_t start = at;
            while (at < line.size() && line[at] != ',' && !isBlank(line[at]))
                ++at;
            field(line.substr(start, at - start));
        }
        skipBlanks();
        if (at < line.size() && line[at] == ',') {
            ++at;
            skipBlanks();
        }
    }
}
} // namespace

std::vector<std::string> splitCsvLine(std::string_view line)
{
    std::vector<std::string> fields;
    std::string scratch;
    forEachCsvField(line, scratch, [&](std::string_view field) { fields.emplace_back(field); });
    return fields;
}

ImportedTopic csvLineTopic(std::string_view line)
{
    // csvTopic's rules, filled field by field, with no list of fields in between.
    ImportedTopic imported{newTopic(), std::nullopt};
    Topic& topic = imported.topic;
    std::string scratch;
    std::size_t count = 0;
    std::size_t bodySize = topic.body.size();
    forEachCsvField(line, scratch, [&](std::string_view field) {
        if (count++ >= 2)
            bodySize += 1 + field.size();
    });
    topic.body.reserve(bodySize); // sized at once: grown piece by piece it would be copied and left half empty
    count = 0;
    forEachCsvField(line, scratch, [&](std::string_view field) {
        if (count == 0) {
            topic.title = field;
            topic.id = withoutBlanks(field);
        } else if (count == 1) {
            topic.keywords = field;
            topic.heading = topic.title;
        } else {
            topic.body += '~';
            topic.body += field;
        }
        ++count;
    });
    if (count < 2)
        imported.missing = count;
    return imported;
}

ImportedTopic csvTopic(const std::vector<std::string>& fields)
{
    ImportedTopic imported = titled(fields);
    std::size_t size = imported.topic.body.size();
    for (std::size_t i = 2; i < fields.size(); ++i)
        size += 1 + fields[i].size();
    imported.topic.body.reserve(size);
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

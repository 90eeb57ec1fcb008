#include "check/topic_check.h"

#include "platform/codepage.h"
#include "platform/messages.h"
#include "topics/context_hash.h"
#include "topics/topic.h"
#include "topics/topic_file.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace kavrin {

namespace {

using Severity = Finding::Severity;

constexpr std::size_t maxIdLength = 255;
constexpr std::size_t maxTitleLength = 127;

// Topic IDs, link targets and picture names compare without regard to letter case, as the help compiler
// and the file system of its platform do.
std::string folded(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool isIdByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
}

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}


struct Link {
    std::string target; // as written
    const Node* node;
    std::size_t line;
    std::size_t column;
};

struct KnownId {
    std::string id;
    std::size_t line;
};

class Checker {
public:
    Checker(const CheckOptions& options, std::size_t topics) : options_(options)
    {
        ids_.reserve(topics);
        hashes_.reserve(topics);
        if (options.havePictureFolder)
            for (const std::string& name : options.folderFiles)
                pictures_.insert(folded(name));
    }

    // Checks one topic node that stands on `line`; returns the line after its last field.
    std::size_t topic(const Node& topic, std::size_t line)
    {
        const Node* fields[topicFieldCount] = {};
        std::size_t fieldLines[topicFieldCount] = {};
        std::size_t next = line + 1;
        for (std::size_t i = 0; i < topic.childCount(); ++i) {
            const Node& child = *topic.children[i];
            if (i < topicFieldCount) {
                fields[i] = &child;
                fieldLines[i] = next;
                if (child.childCount() != 0)
                    add(Severity::Error, "field-children", child, next,
                        msg::fieldWithChildren(fieldName(static_cast<TopicField>(i))));
            }
            next += lineCount(child);
        }
        if (topic.childCount() < topicFieldCount)
            add(Severity::Error, "missing-fields", topic, line,
                msg::missingFields(cp1252ToUtf8(topic.text), topic.childCount()));

        title(topic, line);
        if (fields[IdField])
            id(*fields[IdField], fieldLines[IdField]);
        if (fields[BrowseField] && fields[HeadingField] && !fields[BrowseField]->text.empty() &&
            fields[HeadingField]->text.empty())
            add(Severity::Warning, "empty-heading", *fields[HeadingField], fieldLines[HeadingField],
                msg::emptyHeading);
        if (fields[BodyField])
            body(*fields[BodyField], fieldLines[BodyField]);
        return next;
    }

    std::vector<Finding> finish()
    {
        // Links are resolved once every ID is known, so a link may point forward.
        for (const Link& link : links_) {
            std::string_view target = link.target;
            if (target.find('@') != std::string_view::npos)
                continue; // a topic of another help file
            target = target.substr(0, target.find('>'));
            if (!ids_.count(folded(trimBlanks(target))))
                add(Severity::Error, "unknown-target", *link.node, link.line, msg::unknownLinkTarget(cp1252ToUtf8(target)),
                    link.column);
        }
        std::stable_sort(findings_.begin(), findings_.end(), [](const Finding& a, const Finding& b) {
            return a.line != b.line ? a.line < b.line : a.column < b.column;
        });
        return std::move(findings_);
    }

private:
    void add(Severity severity, const char* kind, const Node& node, std::size_t line, std::string message,
             std::size_t column = 0)
    {
        findings_.push_back({severity, kind, &node, line, column, std::move(message)});
    }

    void title(const Node& topic, std::size_t line)
    {
        if (topic.text.empty())
            add(Severity::Warning, "empty-title", topic, line, msg::emptyTitle);
        else if (topic.text.size() > maxTitleLength)
            add(Severity::Warning, "long-title", topic, line, msg::titleTooLong(topic.text.size()));
    }

    void id(const Node& field, std::size_t line)
    {
        const std::string& id = field.text;
        if (id.empty()) {
            // Not a duplicate of other empty IDs: the topic is only unreachable.
            add(Severity::Warning, "empty-id", field, line, msg::emptyId);
            return;
        }
        if (!std::all_of(id.begin(), id.end(), [](char c) { return isIdByte(static_cast<unsigned char>(c)); }))
            add(Severity::Warning, "id-characters", field, line, msg::idCharacters(cp1252ToUtf8(id)));
        if (id.size() > maxIdLength)
            add(Severity::Warning, "id-length", field, line, msg::idTooLong(id.size()));

        const auto [known, isNew] = ids_.try_emplace(folded(id), KnownId{id, line});
        if (!isNew) {
            add(Severity::Error, "duplicate-id", field, line, msg::duplicateId(cp1252ToUtf8(id), known->second.line));
            return; // the same ID hashes the same; one finding is enough
        }
        const auto [hashed, hashIsNew] = hashes_.try_emplace(contextHash(id), KnownId{id, line});
        if (!hashIsNew)
            add(Severity::Error, "hash-clash", field, line,
                msg::hashClash(cp1252ToUtf8(id), cp1252ToUtf8(hashed->second.id), hashed->second.line));
    }

    // One scan of the body: braces, the hidden targets of links and the picture references.
    void body(const Node& field, std::size_t line)
    {
        const std::string_view text = field.text;
        std::vector<std::size_t> open; // where each group still open began
        bool unmatched = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\\') {
                if (i + 1 < text.size() && text[i + 1] == '{')
                    picture(field, line, text, i);
                ++i; // an escaped character (or the first letter of a control word) counts for nothing
            } else if (c == '{') {
                open.push_back(i);
                if (text.substr(i, 4) == "{\\v ")
                    hiddenTarget(field, line, text, i + 4);
            } else if (c == '}') {
                if (!open.empty())
                    open.pop_back();
                else if (!unmatched) {
                    unmatched = true;
                    add(Severity::Error, "unbalanced-braces", field, line, msg::unmatchedCloseBrace, i);
                }
            }
        }
        if (!unmatched && !open.empty())
            add(Severity::Error, "unbalanced-braces", field, line, msg::unclosedBrace, open.front());
    }

    // `start` is just past "{\v ". The hidden text ends at the group's closing brace.
    void hiddenTarget(const Node& field, std::size_t line, std::string_view text, std::size_t start)
    {
        const std::size_t end = text.find_first_of("{}\\", start);
        if (end == std::string_view::npos || text[end] != '}')
            return; // not a plain target; the brace check speaks for an unclosed group
        std::size_t from = start;
        while (from < end && text[from] == ' ')
            ++from;
        // "%" and "*" in front of the target only change how the hotspot looks; "!" starts a macro.
        if (from < end && (text[from] == '%' || text[from] == '*'))
            ++from;
        if (from < end && text[from] == '!')
            return;
        links_.push_back({std::string(text.substr(from, end - from)), &field, line, from});
    }

    // `at` is the backslash of "\{bmc name\}".
    void picture(const Node& field, std::size_t line, std::string_view text, std::size_t at)
    {
        if (!options_.havePictureFolder)
            return;
        const std::string kind = folded(text.substr(at + 2, 4));
        if (kind != "bmc " && kind != "bml " && kind != "bmr ")
            return;
        const std::size_t nameStart = at + 6;
        const std::size_t end = text.find("\\}", nameStart);
        if (end == std::string_view::npos)
            return;
        const std::string_view name = trimBlanks(text.substr(nameStart, end - nameStart));
        if (!pictures_.count(folded(name)))
            add(Severity::Warning, "missing-picture", field, line, msg::missingPicture(cp1252ToUtf8(name)), at);
    }

    const CheckOptions& options_;
    std::unordered_set<std::string> pictures_;
    std::unordered_map<std::string, KnownId> ids_;      // by folded ID
    std::unordered_map<std::int32_t, KnownId> hashes_;  // by context hash
    std::vector<Link> links_;
    std::vector<Finding> findings_;
};

} // namespace

std::vector<Finding> checkTopics(const TopicTree& tree, const CheckOptions& options)
{
    Checker checker(options, tree.topCount());
    std::size_t line = 1;
    for (const auto& topic : tree.root().children)
        line = checker.topic(*topic, line);
    return checker.finish();
}

std::string formatFinding(std::string_view file, const Finding& finding)
{
    std::string text(file);
    text += ':' + std::to_string(finding.line) + ": ";
    text += finding.severity == Finding::Severity::Error ? "error: " : "warning: ";
    return text + finding.message;
}

bool failsBuild(const std::vector<Finding>& findings, bool warningsFail)
{
    return std::any_of(findings.begin(), findings.end(), [&](const Finding& finding) {
        return warningsFail || finding.severity == Finding::Severity::Error;
    });
}

std::size_t shownBodyOffset(std::string_view storedBody, std::size_t column)
{
    const std::string_view before = storedBody.substr(0, std::min(column, storedBody.size()));
    return before.size() + static_cast<std::size_t>(std::count(before.begin(), before.end(), '~'));
}

} // namespace kavrin

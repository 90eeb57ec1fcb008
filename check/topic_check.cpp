#include "check/topic_check.h"

#include "body/body.h"
#include "check/spelling_words.h"
#include "platform/codepage.h"
#include "platform/messages.h"
#include "platform/progress.h"
#include "topics/context_hash.h"
#include "topics/topic.h"
#include "topics/topic_file.h"
#include "topics/topic_lines.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <set>
#include <unordered_set>

namespace kavrin {

namespace {

using Severity = Finding::Severity;

constexpr std::size_t maxIdLength = 255;
constexpr std::size_t maxTitleLength = 127;

bool isIdByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
}

struct Link {
    std::string target; // as written
    const Node* node;
    std::size_t line;
    std::size_t column;
};

// An ID as it stands in the tree: the tree outlives the check.
struct KnownId {
    std::string_view id;
    std::size_t line;
    const Node* node;
    std::int32_t hash; // contextHash of the ID
};

unsigned char foldedByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

bool foldedLess(std::string_view a, std::string_view b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return foldedByte(x) < foldedByte(y); });
}

bool foldedEqual(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return foldedByte(x) == foldedByte(y); });
}

void prefetch(const void* at)
{
#if defined(__GNUC__)
    __builtin_prefetch(at);
#else
    (void)at;
#endif
}

class Checker {
public:
    Checker(const CheckOptions& options, std::size_t topics) : options_(options)
    {
        ids_.reserve(topics);
        if (options.havePictureFolder)
            for (const std::string& name : options.folderFiles)
                pictures_.insert(folded(name));
    }

    void topic(const TopicLines& lines)
    {
        const Node& topic = *lines.topic;
        const Node* fields[topicFieldCount] = {};
        for (std::size_t i = 0; i < std::min(topic.childCount(), topicFieldCount); ++i) {
            const Node& child = *topic.children[i];
            fields[i] = &child;
            if (child.childCount() != 0)
                add(Severity::Error, "field-children", child, lines.fields[i],
                    msg::fieldWithChildren(fieldName(static_cast<TopicField>(i))));
        }
        if (topic.childCount() < topicFieldCount)
            add(Severity::Error, "missing-fields", topic, lines.line,
                msg::missingFields(cp1252ToUtf8(topic.text), topic.childCount()));

        title(topic, lines.line);
        spelling(topic, lines.line);
        rtfField(topic, lines.line, titleName);
        if (fields[IdField])
            id(*fields[IdField], lines.fields[IdField]);
        if (fields[KeywordsField])
            rtfField(*fields[KeywordsField], lines.fields[KeywordsField], fieldName(KeywordsField));
        if (fields[BrowseField] && fields[HeadingField] && !fields[BrowseField]->text.empty()) {
            if (fields[HeadingField]->text.empty())
                add(Severity::Warning, "empty-heading", *fields[HeadingField], lines.fields[HeadingField],
                    msg::emptyHeading);
            else // a popup topic's heading is not written
                rtfField(*fields[HeadingField], lines.fields[HeadingField], fieldName(HeadingField));
        }
        if (fields[BodyField])
            body(*fields[BodyField], lines.fields[BodyField]);
    }

    std::vector<Finding> finish()
    {
        // Duplicates and hash clashes in one sorted pass, not by tables of a million strings: the IDs by hash
        // and then by folded text, equal ones in line order. The hash ignores letter case as the folding does,
        // so each hash's run holds every spelling of its IDs, and the first of each spelling is the one its
        // repeats name.
        std::vector<KnownId>& ids = ids_;
        const auto before = [](const KnownId& a, const KnownId& b) {
            return a.hash != b.hash ? a.hash < b.hash : foldedLess(a.id, b.id);
        };
        std::stable_sort(ids.begin(), ids.end(), before);
        std::vector<const KnownId*> firsts; // of the spellings of one hash
        for (std::size_t i = 0; i < ids.size();) {
            firsts.clear();
            const std::int32_t hash = ids[i].hash;
            for (; i < ids.size() && ids[i].hash == hash;) {
                const KnownId& first = ids[i];
                firsts.push_back(&first);
                for (++i; i < ids.size() && ids[i].hash == hash && foldedEqual(ids[i].id, first.id); ++i)
                    add(Severity::Error, "duplicate-id", *ids[i].node, ids[i].line,
                        msg::duplicateId(cp1252ToUtf8(ids[i].id), first.line));
            }
            // The same ID hashes the same, so one finding for a repeat is enough; the clash names the first
            // ID that took the hash.
            const KnownId* owner = *std::min_element(firsts.begin(), firsts.end(),
                                                     [](const KnownId* a, const KnownId* b) { return a->line < b->line; });
            for (const KnownId* other : firsts)
                if (other != owner)
                    add(Severity::Error, "hash-clash", *other->node, other->line,
                        msg::hashClash(cp1252ToUtf8(other->id), cp1252ToUtf8(owner->id), owner->line));
        }
        // Links are resolved once every ID is known, so a link may point forward: sorted by hash as well and
        // walked beside the IDs, instead of a search through all of them for each link.
        // Each link as one number, its hash (in the order of a signed number) above its place in links_, so the
        // sort compares numbers, not pairs. 32 bits of place: four billion links would not fit in memory.
        std::vector<std::uint64_t> byHash;
        byHash.reserve(links_.size());
        for (std::size_t i = 0; i < links_.size(); ++i)
            byHash.push_back(std::uint64_t(std::uint32_t(contextHash(links_[i].target)) ^ 0x80000000u) << 32 | i);
        std::sort(byHash.begin(), byHash.end());
        std::vector<bool> unknown(links_.size());
        std::size_t from = 0;
        for (std::size_t j = 0; j < byHash.size(); ++j) {
            // The links lie in file order, their hashes in any: fetch a link's target well before it is needed.
            constexpr std::size_t ahead = 16;
            if (j + ahead < byHash.size())
                prefetch(&links_[byHash[j + ahead] & UINT32_MAX]);
            const auto hash = std::int32_t(std::uint32_t(byHash[j] >> 32) ^ 0x80000000u);
            const std::size_t index = byHash[j] & UINT32_MAX;
            while (from < ids.size() && ids[from].hash < hash)
                ++from;
            bool found = false;
            for (std::size_t k = from; !found && k < ids.size() && ids[k].hash == hash; ++k)
                found = foldedEqual(ids[k].id, links_[index].target);
            unknown[index] = !found;
        }
        for (std::size_t i = 0; i < links_.size(); ++i)
            if (unknown[i])
                add(Severity::Error, "unknown-target", *links_[i].node, links_[i].line,
                    msg::unknownLinkTarget(cp1252ToUtf8(links_[i].target)), links_[i].column);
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
        const std::string_view id = field.text;
        if (id.empty()) {
            // Not a duplicate of other empty IDs: the topic is only unreachable.
            add(Severity::Warning, "empty-id", field, line, msg::emptyId);
            return;
        }
        if (!std::all_of(id.begin(), id.end(), [](char c) { return isIdByte(static_cast<unsigned char>(c)); }))
            add(Severity::Warning, "id-characters", field, line, msg::idCharacters(cp1252ToUtf8(id)));
        if (id.size() > maxIdLength)
            add(Severity::Warning, "id-length", field, line, msg::idTooLong(id.size()));

        ids_.push_back({id, line, &field, contextHash(id)});
    }

    // The body as the help file writer reads it: its braces, the targets of its links, its pictures and what
    // the writer leaves out.
    void body(const Node& field, std::size_t line)
    {
        body::Body model = body::scanBody(field.text, line);
        braces(model, field, line);
        spelling(field, line);
        for (body::Hotspot& link : model.hotspots) {
            // An unclosed link is only a brace fault; macros and other help files are not ours to check.
            if (link.closed && link.kind != body::Hotspot::Macro && !link.otherFile)
                links_.push_back({std::move(link.target), &field, line, link.targetAt.column});
        }
        std::set<std::string> leftOut; // the writer says each once per body
        auto leaveOut = [&](std::string message, std::size_t column) {
            if (leftOut.insert(message).second)
                add(Severity::Warning, "left-out", field, line, std::move(message), column);
        };
        for (const body::Picture& picture : model.pictures) {
            if (picture.command == "pict") {
                leaveOut(msg::embeddedPictureLeftOut, picture.at.column);
            } else if (picture.placement == body::Picture::Other || !picture.named || picture.name.empty()) {
                leaveOut(msg::pictureLeftOut(cp1252ToUtf8(picture.text)), picture.at.column);
            } else if (options_.havePictureFolder && !pictures_.count(folded(picture.name))) {
                add(Severity::Warning, "missing-picture", field, line,
                    msg::missingPicture(cp1252ToUtf8(picture.name), options_.pictureFolders), picture.at.column);
            } else if (options_.havePictureFolder && options_.pictureProblem) {
                const auto [known, isNew] = pictureProblems_.try_emplace(folded(picture.name));
                if (isNew)
                    known->second = options_.pictureProblem(picture.name);
                if (!known->second.empty())
                    add(Severity::Warning, "picture-kind", field, line, known->second, picture.at.column);
            }
        }
    }

    // A title as it goes into the RTF topic file, a body as stored: one line of the topic file each.
    void spelling(const Node& node, std::size_t line)
    {
        if (!options_.misspelt)
            return;
        for (const SpellingWord& word : spellingWords(node.text))
            if (options_.misspelt(word.text))
                add(Severity::Warning, "spelling", node, line, msg::misspeltWord(cp1252ToUtf8(word.text)), word.begin);
    }

    // One brace finding per text: the first "}" that closes nothing, else the first "{" never closed.
    void braces(const body::Body& model, const Node& node, std::size_t line)
    {
        const body::Diagnostic* first = nullptr;
        for (const body::Diagnostic& d : model.diagnostics)
            if (d.kind == body::Diagnostic::StrayClose ||
                (!first && d.kind == body::Diagnostic::UnclosedGroup)) {
                first = &d;
                if (d.kind == body::Diagnostic::StrayClose)
                    break;
            }
        if (first)
            add(Severity::Error, "unbalanced-braces", node, line,
                first->kind == body::Diagnostic::StrayClose ? msg::unmatchedCloseBrace : msg::unclosedBrace,
                first->at.column);
    }

    // A title, keywords or heading goes into the RTF topic file as it stands.
    void rtfField(const Node& node, std::size_t line, const char* name)
    {
        const std::string_view text = node.text;
        // One pass over the bytes: find_first_of would search its set once for every byte.
        if (std::none_of(text.begin(), text.end(), [](char c) { return c == '{' || c == '}' || c == '\\'; }))
            return;
        const body::Body model = body::readRtf(text, line, true);
        const bool unbalanced = std::any_of(model.diagnostics.begin(), model.diagnostics.end(), [](const auto& d) {
            return d.kind == body::Diagnostic::StrayClose || d.kind == body::Diagnostic::UnclosedGroup;
        });
        if (unbalanced)
            add(Severity::Warning, "field-braces", node, line, msg::fieldBraces(name));
        if (text.find('\\') != std::string::npos)
            add(Severity::Warning, "field-backslash", node, line, msg::fieldBackslash(name));
    }

    const CheckOptions& options_;
    std::unordered_set<std::string> pictures_;
    std::unordered_map<std::string, std::string> pictureProblems_; // by folded name
    std::vector<KnownId> ids_; // every ID that is not empty, in line order until the end
    std::vector<Link> links_;
    std::vector<Finding> findings_;
};

} // namespace

std::vector<Finding> checkTopics(const TopicTree& tree, const CheckOptions& options, Progress* progress)
{
    Checker checker(options, tree.topCount());
    std::size_t done = 0;
    for (const TopicLines& topic : topicsWithLines(tree)) {
        if (done++ % progressEvery == 0)
            reportProgress(progress, done - 1, tree.topCount());
        checker.topic(topic);
    }
    return checker.finish();
}

std::string formatFinding(std::string_view file, const Finding& finding)
{
    std::string text = msg::oneLine(std::string(file)); // a file name may hold a line end too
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

#include "check/topic_check.h"

#include "body/body.h"
#include "check/spelling_words.h"
#include "platform/codepage.h"
#include "platform/messages.h"
#include "platform/prefetch.h"
#include "platform/progress.h"
#include "topics/context_hash.h"
#include "topics/topic.h"
#include "topics/topic_file.h"
#include "topics/topic_lines.h"
#include "topics/topic_stream.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <cstdint>
#include <unordered_map>
#include <set>
#include <unordered_set>
#include <utility>

namespace kavrin {

namespace {

using Severity = Finding::Severity;

constexpr std::size_t maxIdLength = 255;
constexpr std::size_t maxTitleLength = 127;

bool isIdByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
}

// A link's target as written, kept with the part's texts.
struct Link {
    std::string_view target;
    const Node* node;
    std::size_t line;
    std::size_t column;
};

// An ID with its line: a view into the tree, which outlives the check, or into the part's own texts when the
// topics come from a stream.
struct KnownId {
    std::string_view id;
    std::size_t line;
    const Node* node;
    std::int32_t hash; // contextHash of the ID
};

// Copies of short texts in blocks, so a million IDs and targets are not a million heap strings.
class KeptTexts {
public:
    std::string_view keep(std::string_view text)
    {
        if (text.size() > room_) {
            // Small blocks first: a check holds one set of texts for each stretch of the file.
            const std::size_t size = std::max(text.size(), nextBlock_);
            nextBlock_ = std::min(2 * nextBlock_, maxBlock);
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
            free_ = blocks_.back().get();
            room_ = size;
        }
        char* at = free_;
        std::copy(text.begin(), text.end(), at);
        free_ += text.size();
        room_ -= text.size();
        return {at, text.size()};
    }

private:
    static constexpr std::size_t maxBlock = 1 << 20;
    std::size_t nextBlock_ = 16 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    std::size_t room_ = 0;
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

// Up to `threads` - 1 threads running `run` besides the calling one; fewer when the system gives no more.
template <class Run>
void startThreads(std::vector<std::thread>& pool, std::size_t threads, Run& run)
{
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(run);
        } catch (const std::system_error&) {
            break;
        }
    }
}

// Runs work(i) for i in [0, count) on up to `threads` threads, the calling thread one of them; the first
// exception stops the rest and is thrown on.
template <class Work>
void inParallel(std::size_t count, std::size_t threads, Work&& work)
{
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::exception_ptr failure;
    auto run = [&] {
        try {
            for (std::size_t i; (i = next++) < count;)
                work(i);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mutex);
            if (!failure)
                failure = std::current_exception();
            next = count; // the others stop at their next piece
        }
    };
    std::vector<std::thread> pool;
    startThreads(pool, std::min(threads, count), run);
    run();
    for (std::thread& thread : pool)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
}

// What the parts of one check share: the options, the picture names, and the answers of the options' callbacks,
// which are asked one at a time (they read files and ask a spelling library, neither known to be safe from
// several threads at once).
class CheckShared {
public:
    explicit CheckShared(const CheckOptions& options) : options(options)
    {
        if (options.havePictureFolder)
            for (const std::string& name : options.folderFiles)
                pictures.insert(folded(name));
    }

    // Asked once a name.
    std::string pictureProblem(const std::string& name)
    {
        std::string key = folded(name);
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto [known, isNew] = pictureProblems_.try_emplace(std::move(key));
        if (isNew)
            known->second = options.pictureProblem(name);
        return known->second;
    }

    bool misspelt(const std::string& word)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return options.misspelt(word);
    }

    const CheckOptions& options;
    std::unordered_set<std::string> pictures;

private:
    std::mutex mutex_;
    std::unordered_map<std::string, std::string> pictureProblems_; // by folded name
};

// The nodes of a topic from the tree: the topic, then its fields; none from a stream.
using TopicNodes = const Node* [1 + topicFieldCount];

// The check of a run of topics in file order; finish() ends the check of all the runs together.
class CheckPart {
public:
    CheckPart(CheckShared& shared, bool keepIds) : shared_(shared), keepIds_(keepIds) {}

    void topic(const StreamTopic& topic, const TopicNodes& nodes)
    {
        const Node* const node = nodes[0];
        const StreamField* fields[topicFieldCount] = {};
        for (std::size_t i = 0; i < std::min(topic.childCount, topicFieldCount); ++i) {
            fields[i] = &topic.fields[i];
            if (fields[i]->hasChildren)
                add(Severity::Error, "field-children", nodes[i + 1], fields[i]->line,
                    msg::fieldWithChildren(fieldName(static_cast<TopicField>(i))));
        }
        if (topic.childCount < topicFieldCount)
            add(Severity::Error, "missing-fields", node, topic.line,
                msg::missingFields(cp1252ToUtf8(topic.title), topic.childCount));

        title(topic.title, node, topic.line);
        spelling(topic.title, node, topic.line);
        rtfField(topic.title, node, topic.line, titleName);
        if (fields[IdField])
            id(fields[IdField]->text, nodes[1 + IdField], fields[IdField]->line);
        if (fields[KeywordsField])
            rtfField(fields[KeywordsField]->text, nodes[1 + KeywordsField], fields[KeywordsField]->line,
                     fieldName(KeywordsField));
        if (fields[BrowseField] && fields[HeadingField] && !fields[BrowseField]->text.empty()) {
            if (fields[HeadingField]->text.empty())
                add(Severity::Warning, "empty-heading", nodes[1 + HeadingField], fields[HeadingField]->line,
                    msg::emptyHeading);
            else // a popup topic's heading is not written
                rtfField(fields[HeadingField]->text, nodes[1 + HeadingField], fields[HeadingField]->line,
                         fieldName(HeadingField));
        }
        if (fields[BodyField])
            body(fields[BodyField]->text, nodes[1 + BodyField], fields[BodyField]->line);
    }

    // Moves the line numbers on by `lines`, for a part that counted its lines from 1 in a later stretch.
    void shiftLines(std::size_t lines)
    {
        for (Finding& finding : findings_)
            finding.line += lines;
        for (KnownId& id : ids_)
            id.line += lines;
        for (Link& link : links_)
            link.line += lines;
    }

    void reserveIds(std::size_t ids) { ids_.reserve(ids); }

    // The end of a check whose parts checked its topics in file order, their lines counted from the file's start:
    // repeated IDs, hash clashes and links to no topic, then every finding in line order.
    static std::vector<Finding> finish(const std::vector<CheckPart*>& parts, std::size_t threads)
    {
        // Duplicates and hash clashes in one sorted pass, not by tables of a million strings: the IDs by hash
        // and then by folded text, equal ones in line order. The hash ignores letter case as the folding does,
        // so each hash's run holds every spelling of its IDs, and the first of each spelling is the one its
        // repeats name. Links are resolved once every ID is known, so a link may point forward: sorted by hash
        // as well and walked beside the IDs, instead of a search through all of them for each link.
        // On several threads the hashes are cut into ranges: each range's IDs and links are gathered in file
        // order and sorted apart, and as equal hashes fall in one range, the ranges one after the other are the
        // one sorted list.
        const std::vector<std::int32_t> bounds = hashBounds(parts, threads);
        const std::size_t ranges = bounds.size() + 1, count = parts.size();
        const auto rangeOf = [&](std::int32_t hash) {
            return std::size_t(std::upper_bound(bounds.begin(), bounds.end(), hash) - bounds.begin());
        };
        // What each part has in each range, then where that goes: range by range, and within one part by part.
        std::vector<std::size_t> idAt(count * ranges), linkAt(count * ranges);
        inParallel(count, threads, [&](std::size_t p) {
            for (const KnownId& id : parts[p]->ids_)
                ++idAt[p * ranges + rangeOf(id.hash)];
            for (const std::uint64_t order : parts[p]->linkOrder_)
                ++linkAt[p * ranges + rangeOf(hashOf(order))];
        });
        std::vector<std::size_t> idRange(ranges + 1), linkRange(ranges + 1), linkBase(count + 1);
        for (std::size_t r = 0; r < ranges; ++r) {
            idRange[r + 1] = idRange[r];
            linkRange[r + 1] = linkRange[r];
            for (std::size_t p = 0; p < count; ++p) {
                idRange[r + 1] += std::exchange(idAt[p * ranges + r], idRange[r + 1]);
                linkRange[r + 1] += std::exchange(linkAt[p * ranges + r], linkRange[r + 1]);
            }
        }
        for (std::size_t p = 0; p < count; ++p)
            linkBase[p + 1] = linkBase[p] + parts[p]->links_.size();
        // A link beside its target, so that the walk below reads them in order.
        struct LinkByHash {
            std::uint64_t order; // its place counted over all the parts
            std::string_view target;
        };
        std::vector<KnownId> ids(idRange.back());
        std::vector<LinkByHash> byHash(linkRange.back());
        inParallel(count, threads, [&](std::size_t p) {
            CheckPart& part = *parts[p];
            for (const KnownId& id : part.ids_)
                ids[idAt[p * ranges + rangeOf(id.hash)]++] = id;
            for (const std::uint64_t order : part.linkOrder_)
                byHash[linkAt[p * ranges + rangeOf(hashOf(order))]++] = {order + linkBase[p],
                                                                         part.links_[order & UINT32_MAX].target};
            release(part.ids_);
            release(part.linkOrder_);
        });

        std::vector<char> unknown(linkBase.back()); // not vector<bool>: its bits would be shared between threads
        std::vector<std::vector<Finding>> idFindings(ranges);
        inParallel(ranges, threads, [&](std::size_t r) {
            const auto first = ids.begin() + idRange[r], last = ids.begin() + idRange[r + 1];
            std::stable_sort(first, last, idBefore);
            std::sort(byHash.begin() + linkRange[r], byHash.begin() + linkRange[r + 1],
                      [](const LinkByHash& a, const LinkByHash& b) { return a.order < b.order; });
            std::vector<Finding>& found = idFindings[r];
            std::vector<const KnownId*> firsts; // of the spellings of one hash
            for (auto i = first; i != last;) {
                firsts.clear();
                const std::int32_t hash = i->hash;
                for (; i != last && i->hash == hash;) {
                    const KnownId& one = *i;
                    firsts.push_back(&one);
                    for (++i; i != last && i->hash == hash && foldedEqual(i->id, one.id); ++i)
                        found.push_back({Severity::Error, "duplicate-id", i->node, i->line, 0,
                                         msg::duplicateId(cp1252ToUtf8(i->id), one.line)});
                }
                // The same ID hashes the same, so one finding for a repeat is enough; the clash names the first
                // ID that took the hash.
                const KnownId* owner = *std::min_element(
                    firsts.begin(), firsts.end(), [](const KnownId* a, const KnownId* b) { return a->line < b->line; });
                for (const KnownId* other : firsts)
                    if (other != owner)
                        found.push_back({Severity::Error, "hash-clash", other->node, other->line, 0,
                                         msg::hashClash(cp1252ToUtf8(other->id), cp1252ToUtf8(owner->id), owner->line)});
            }
            auto from = first;
            for (std::size_t j = linkRange[r]; j < linkRange[r + 1]; ++j) {
                // The targets lie in file order, their hashes in any: fetch one well before it is needed.
                constexpr std::size_t ahead = 8;
                if (j + ahead < linkRange[r + 1])
                    prefetch(byHash[j + ahead].target.data());
                const std::int32_t hash = hashOf(byHash[j].order);
                const std::size_t place = byHash[j].order & UINT32_MAX;
                const std::string_view target = byHash[j].target;
                while (from != last && from->hash < hash)
                    ++from;
                bool known = false;
                for (auto k = from; !known && k != last && k->hash == hash; ++k)
                    known = foldedEqual(k->id, target);
                unknown[place] = !known;
            }
        });

        // In the order one pass would have made them: the topics', the IDs' in sorted order, the links' in file
        // order; then sorted by line, which keeps that order within a place.
        std::vector<Finding> findings;
        std::size_t total = 0;
        for (const CheckPart* part : parts)
            total += part->findings_.size();
        for (const std::vector<Finding>& found : idFindings)
            total += found.size();
        findings.reserve(total);
        for (CheckPart* part : parts)
            std::move(part->findings_.begin(), part->findings_.end(), std::back_inserter(findings));
        for (std::vector<Finding>& found : idFindings)
            std::move(found.begin(), found.end(), std::back_inserter(findings));
        for (std::size_t p = 0; p < count; ++p)
            for (std::size_t i = 0; i < parts[p]->links_.size(); ++i)
                if (unknown[linkBase[p] + i]) {
                    const Link& link = parts[p]->links_[i];
                    findings.push_back({Severity::Error, "unknown-target", link.node, link.line, link.column,
                                        msg::unknownLinkTarget(cp1252ToUtf8(link.target))});
                }
        std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
            return a.line != b.line ? a.line < b.line : a.column < b.column;
        });
        return findings;
    }

private:
    // Each link as one number, its hash (in the order of a signed number) above its place in links_, so the
    // sort compares numbers, not pairs. 32 bits of place: four billion links would not fit in memory.
    static std::uint64_t orderOf(std::int32_t hash, std::size_t place)
    {
        return std::uint64_t(std::uint32_t(hash) ^ 0x80000000u) << 32 | place;
    }

    static std::int32_t hashOf(std::uint64_t order) { return std::int32_t(std::uint32_t(order >> 32) ^ 0x80000000u); }

    // Where the hashes are cut into ranges for `threads`: none for one; else about four ranges a thread,
    // cut at a sample of the IDs' hashes so that they hold about as many each.
    static std::vector<std::int32_t> hashBounds(const std::vector<CheckPart*>& parts, std::size_t threads)
    {
        std::vector<std::int32_t> sample, bounds;
        if (threads <= 1)
            return bounds;
        for (const CheckPart* part : parts)
            for (std::size_t i = 0; i < part->ids_.size(); i += 64)
                sample.push_back(part->ids_[i].hash);
        std::sort(sample.begin(), sample.end());
        const std::size_t ranges = 4 * threads;
        for (std::size_t k = 1; k < ranges && !sample.empty(); ++k) {
            const std::int32_t bound = sample[k * sample.size() / ranges];
            if (bounds.empty() || bound > bounds.back())
                bounds.push_back(bound);
        }
        return bounds;
    }

    static bool idBefore(const KnownId& a, const KnownId& b)
    {
        return a.hash != b.hash ? a.hash < b.hash : foldedLess(a.id, b.id);
    }

    template <class T>
    static void release(std::vector<T>& v)
    {
        std::vector<T>().swap(v);
    }

    void add(Severity severity, const char* kind, const Node* node, std::size_t line, std::string message,
             std::size_t column = 0)
    {
        findings_.push_back({severity, kind, node, line, column, std::move(message)});
    }

    void title(std::string_view text, const Node* node, std::size_t line)
    {
        if (text.empty())
            add(Severity::Warning, "empty-title", node, line, msg::emptyTitle);
        else if (text.size() > maxTitleLength)
            add(Severity::Warning, "long-title", node, line, msg::titleTooLong(text.size()));
    }

    void id(std::string_view id, const Node* field, std::size_t line)
    {
        if (id.empty()) {
            // Not a duplicate of other empty IDs: the topic is only unreachable.
            add(Severity::Warning, "empty-id", field, line, msg::emptyId);
            return;
        }
        if (!std::all_of(id.begin(), id.end(), [](char c) { return isIdByte(static_cast<unsigned char>(c)); }))
            add(Severity::Warning, "id-characters", field, line, msg::idCharacters(cp1252ToUtf8(id)));
        if (id.size() > maxIdLength)
            add(Severity::Warning, "id-length", field, line, msg::idTooLong(id.size()));

        const std::int32_t hash = contextHash(id);
        ids_.push_back({keepIds_ ? texts_.keep(id) : id, line, field, hash});
    }

    // The body as the help file writer reads it: its braces, the targets of its links, its pictures and what
    // the writer leaves out.
    void body(std::string_view text, const Node* field, std::size_t line)
    {
        body::Body model = body::scanBody(text, line);
        braces(model, field, line);
        spelling(text, field, line);
        for (body::Hotspot& link : model.hotspots) {
            // An unclosed link is only a brace fault; macros and other help files are not ours to check.
            if (link.closed && link.kind != body::Hotspot::Macro && !link.otherFile)
            {
                linkOrder_.push_back(orderOf(contextHash(link.target), links_.size()));
                links_.push_back({texts_.keep(link.target), field, line, link.targetAt.column});
            }
        }
        if (model.pictures.empty())
            return;
        const CheckOptions& options = shared_.options;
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
            } else if (options.havePictureFolder && !shared_.pictures.count(folded(picture.name))) {
                add(Severity::Warning, "missing-picture", field, line,
                    msg::missingPicture(cp1252ToUtf8(picture.name), options.pictureFolders), picture.at.column);
            } else if (options.havePictureFolder && options.pictureProblem) {
                std::string problem = shared_.pictureProblem(picture.name);
                if (!problem.empty())
                    add(Severity::Warning, "picture-kind", field, line, std::move(problem), picture.at.column);
            }
        }
    }

    // A title as it goes into the RTF topic file, a body as stored: one line of the topic file each.
    void spelling(std::string_view text, const Node* node, std::size_t line)
    {
        if (!shared_.options.misspelt)
            return;
        for (const SpellingWord& word : spellingWords(text))
            if (shared_.misspelt(word.text))
                add(Severity::Warning, "spelling", node, line, msg::misspeltWord(cp1252ToUtf8(word.text)), word.begin);
    }

    // One brace finding per text: the first "}" that closes nothing, else the first "{" never closed.
    void braces(const body::Body& model, const Node* node, std::size_t line)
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
    void rtfField(std::string_view text, const Node* node, std::size_t line, const char* name)
    {
        if (!body::holdsMarkup(text))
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

    CheckShared& shared_;
    bool keepIds_; // the IDs' texts are copied: they come from a stream
    std::vector<KnownId> ids_; // every ID that is not empty, in line order until the end
    KeptTexts texts_; // the links' targets, and the IDs' too from a stream
    std::vector<std::uint64_t> linkOrder_; // each link as its hash above its place, see orderOf
    std::vector<Link> links_;
    std::vector<Finding> findings_;
};

// A topic of the tree as the stream would hand it over, with its nodes.
void viewOf(const TopicLines& lines, StreamTopic& topic, TopicNodes& nodes)
{
    const Node& node = *lines.topic;
    topic = StreamTopic{};
    topic.title = node.text;
    topic.line = lines.line;
    topic.childCount = node.childCount();
    topic.next = lines.next;
    nodes[0] = &node;
    for (std::size_t i = 0; i < topicFieldCount; ++i) {
        const Node* field = i < node.childCount() ? node.children[i].get() : nullptr;
        nodes[1 + i] = field;
        if (field)
            topic.fields[i] = {field->text, lines.fields[i], field->childCount() != 0};
    }
}

// Runs `work(i)` for i in [0, count) on `threads` threads, each taking the next i as it is done; the calling
// thread waits, calling `waiting()` after each. The first exception (of a work or of `waiting`) stops the rest
// and is thrown on.
template <class Work, class Waiting>
void onThreads(std::size_t count, std::size_t threads, Work&& work, Waiting&& waiting)
{
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t finished = 0, running = 0;
    std::exception_ptr failure;
    bool stop = false;
    auto run = [&] {
        for (;;) {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                if (stop)
                    break;
            }
            const std::size_t i = next++;
            if (i >= count)
                break;
            try {
                work(i);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(mutex);
                if (!failure)
                    failure = std::current_exception();
                stop = true;
            }
            const std::lock_guard<std::mutex> lock(mutex);
            ++finished;
            changed.notify_one();
        }
        const std::lock_guard<std::mutex> lock(mutex);
        --running;
        changed.notify_one();
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 0; t < threads; ++t) {
        const std::lock_guard<std::mutex> lock(mutex);
        try {
            pool.emplace_back(run);
            ++running;
        } catch (const std::system_error&) {
            break;
        }
    }
    if (pool.empty()) { // no thread to be had: the calling thread does the work
        ++running;
        run();
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (std::size_t seen = 0; running > 0;) {
            changed.wait(lock, [&] { return finished != seen || running == 0; });
            seen = finished;
            if (stop)
                continue;
            lock.unlock();
            try {
                waiting();
            } catch (...) {
                lock.lock();
                if (!failure)
                    failure = std::current_exception();
                stop = true;
                continue;
            }
            lock.lock();
        }
    }
    for (std::thread& thread : pool)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
}

// A stretch of the file that starts with a level-0 line and ends just after an LF (or at the file's end), so
// that it holds whole topics; its lines are counted from 1.
struct Batch {
    std::size_t index = 0;
    std::unique_ptr<char[]> bytes; // not zeroed first: it is read into
    std::size_t size = 0, capacity = 0;
    std::string_view view() const { return {bytes.get(), size}; }
};

struct BatchResult {
    BatchResult(CheckShared& shared, bool keepTopics) : part(shared, true), keepTopics(keepTopics) {}
    CheckPart part;
    bool keepTopics;
    StreamTopics topics; // their lines counted in the batch
    std::size_t lines = 0;
    bool endedByNul = false;
    std::optional<LevelError> levelError; // its line counted in the batch
    std::exception_ptr failure;
};

bool endsTheCheck(const BatchResult& result) { return result.endedByNul || result.levelError || result.failure; }

void checkBatch(const Batch& batch, BatchResult& result)
{
    try {
        TopicStream stream;
        const TopicNodes none = {};
        const TopicStream::TopicFn take = [&](const StreamTopic& topic) {
            result.part.topic(topic, none);
            if (result.keepTopics) {
                if (topic.childCount < topicFieldCount && !result.topics.firstShort)
                    result.topics.firstShort = topic.childCount;
                result.topics.add(topic.line,
                                  topic.childCount > BrowseField ? topic.fields[BrowseField].text : std::string_view());
            }
        };
        try {
            stream.read(batch.view(), take);
            stream.finish(take);
        } catch (const LevelError& error) {
            result.levelError = error;
        }
        result.lines = stream.lineCount();
        result.endedByNul = stream.nulOffset().has_value();
    } catch (...) {
        result.failure = std::current_exception();
    }
}

// Where a batch that has reached its size may end: just after an LF that a level-0 line follows, at or after
// `from`; npos when the bytes do not tell yet.
std::size_t batchEnd(std::string_view bytes, std::size_t& from)
{
    while (from < bytes.size()) {
        const void* found = std::memchr(bytes.data() + from, '\n', bytes.size() - from);
        if (!found) {
            from = bytes.size();
            return std::string_view::npos;
        }
        const std::size_t lf = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
        if (lf + 1 == bytes.size()) {
            from = lf; // the next line's first byte is still to come
            return std::string_view::npos;
        }
        if (bytes[lf + 1] != '\t' && bytes[lf + 1] != ' ')
            return lf + 1;
        from = lf + 1;
    }
    return std::string_view::npos;
}

} // namespace

std::vector<Finding> checkTopics(const TopicTree& tree, const CheckOptions& options, Progress* progress,
                                 std::size_t threads)
{
    CheckShared shared(options);
    const std::vector<TopicLines> topics = topicsWithLines(tree);
    if (threads <= 1 || topics.size() < 2 * progressEvery) {
        CheckPart whole(shared, false);
        whole.reserveIds(topics.size());
        StreamTopic topic;
        TopicNodes nodes;
        std::size_t done = 0;
        for (const TopicLines& lines : topics) {
            if (done++ % progressEvery == 0)
                reportProgress(progress, done - 1, topics.size());
            viewOf(lines, topic, nodes);
            whole.topic(topic, nodes);
        }
        std::vector<CheckPart*> one{&whole};
        return CheckPart::finish(one, 1);
    }
    // Runs of topics checked apart and joined in file order: the findings come out as from one run.
    constexpr std::size_t runSize = 4 * progressEvery;
    const std::size_t runs = (topics.size() + runSize - 1) / runSize;
    std::vector<CheckPart> parts;
    parts.reserve(runs);
    for (std::size_t r = 0; r < runs; ++r)
        parts.emplace_back(shared, false);
    std::atomic<std::size_t> done{0};
    onThreads(
        runs, threads,
        [&](std::size_t r) {
            StreamTopic topic;
            TopicNodes nodes;
            const std::size_t end = std::min(topics.size(), (r + 1) * runSize);
            for (std::size_t i = r * runSize; i < end; ++i) {
                viewOf(topics[i], topic, nodes);
                parts[r].topic(topic, nodes);
            }
            done += end - r * runSize;
        },
        [&] { reportProgress(progress, done.load(), topics.size()); });
    std::vector<CheckPart*> joined;
    for (CheckPart& part : parts)
        joined.push_back(&part);
    return CheckPart::finish(joined, threads);
}

std::vector<Finding> checkTopicStream(const std::function<std::size_t(char*, std::size_t)>& read,
                                      const CheckOptions& options, const StreamCheck& how, StreamTopics* topics)
{
    CheckShared shared(options);
    const std::size_t threads = std::max<std::size_t>(how.threads, 1);
    const std::size_t batchBytes = std::max<std::size_t>(how.batchBytes, 1);
    const std::size_t readBytes = std::max<std::size_t>(how.readBytes, 1);
    std::deque<BatchResult> results; // by batch; a deque keeps each where it is while more are added

    // The batches wait in a queue of one per thread, so the memory in flight stays bounded; their buffers
    // come back to be read into again, not given back to the system and handed out anew.
    std::mutex mutex;
    std::condition_variable queued, taken;
    std::deque<Batch> queue;
    std::vector<Batch> spare;
    bool closed = false;
    std::atomic<std::size_t> lastBatch{SIZE_MAX}; // the first batch a NUL byte or a fault ended: none after it counts
    auto ended = [&](const Batch& batch, const BatchResult& result) {
        if (!endsTheCheck(result))
            return;
        std::size_t seen = lastBatch.load();
        while (batch.index < seen && !lastBatch.compare_exchange_weak(seen, batch.index)) {
        }
    };

    auto worker = [&] {
        for (;;) {
            Batch batch;
            BatchResult* result = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex);
                queued.wait(lock, [&] { return closed || !queue.empty(); });
                if (queue.empty())
                    return;
                batch = std::move(queue.front());
                queue.pop_front();
                result = &results[batch.index];
                taken.notify_one();
            }
            checkBatch(batch, *result);
            ended(batch, *result);
            batch.size = 0;
            const std::lock_guard<std::mutex> lock(mutex);
            spare.push_back(std::move(batch));
        }
    };
    std::vector<std::thread> pool;
    auto closeQueue = [&] {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            closed = true;
        }
        queued.notify_all();
        for (std::thread& thread : pool)
            thread.join();
        pool.clear();
    };

    std::size_t batches = 0;
    auto send = [&](Batch&& batch) {
        batch.index = batches++;
        if (pool.empty()) {
            BatchResult& result = results.emplace_back(shared, topics != nullptr);
            checkBatch(batch, result);
            ended(batch, result);
            batch.size = 0;
            spare.push_back(std::move(batch));
            return;
        }
        std::unique_lock<std::mutex> lock(mutex);
        taken.wait(lock, [&] { return queue.size() < pool.size(); });
        results.emplace_back(shared, topics != nullptr);
        queue.push_back(std::move(batch));
        queued.notify_one();
    };
    auto freshBatch = [&] {
        Batch batch;
        {
            std::unique_lock<std::mutex> lock(mutex, std::defer_lock);
            if (!pool.empty())
                lock.lock();
            if (!spare.empty()) {
                batch = std::move(spare.back());
                spare.pop_back();
            }
        }
        if (!batch.bytes) {
            batch.capacity = batchBytes + readBytes;
            batch.bytes.reset(new char[batch.capacity]);
        }
        return batch;
    };

    try {
        // Without threads (one asked for, or none to be had) the calling thread checks each batch as it is cut.
        for (std::size_t t = 0; threads > 1 && t < threads; ++t) {
            try {
                pool.emplace_back(worker);
            } catch (const std::system_error&) {
                break;
            }
        }
        spare.reserve(2 * pool.size() + 4); // every buffer there is: so giving one back cannot fail
        Batch batch = freshBatch();
        std::size_t searched = 0; // where the search for the batch's end goes on
        while (lastBatch.load() == SIZE_MAX) { // else the text has ended: nothing after it is checked
            if (batch.capacity - batch.size < readBytes) { // a topic bigger than a batch
                std::unique_ptr<char[]> bigger(new char[2 * batch.capacity]);
                std::copy(batch.bytes.get(), batch.bytes.get() + batch.size, bigger.get());
                batch.bytes = std::move(bigger);
                batch.capacity *= 2;
            }
            const std::size_t got = read(batch.bytes.get() + batch.size, readBytes);
            if (got == 0)
                break;
            batch.size += got;
            while (batch.size >= batchBytes) {
                searched = std::max(searched, batchBytes - 1);
                const std::size_t end = batchEnd(batch.view(), searched);
                if (end == std::string_view::npos)
                    break;
                Batch rest = freshBatch();
                if (rest.capacity < batch.size - end + readBytes) { // what follows a big topic may be big too
                    rest.capacity = std::max(batchBytes, batch.size - end) + readBytes;
                    rest.bytes.reset(new char[rest.capacity]);
                }
                std::copy(batch.bytes.get() + end, batch.bytes.get() + batch.size, rest.bytes.get());
                rest.size = batch.size - end;
                batch.size = end;
                send(std::move(batch));
                batch = std::move(rest);
                searched = 0;
            }
        }
        if (batch.size != 0 && lastBatch.load() == SIZE_MAX)
            send(std::move(batch));
        closeQueue();
    } catch (...) {
        closeQueue();
        throw;
    }

    // Joined in file order, each batch's lines moved on by the lines before it; the first level error and
    // the first NUL in the file decide, as they would reading it whole.
    std::vector<CheckPart*> joined;
    std::size_t before = 0;
    if (topics) {
        std::size_t count = 0, bytes = 0;
        for (const BatchResult& result : results) {
            count += result.topics.count();
            bytes += result.topics.browseTexts.size();
        }
        topics->lines.reserve(count);
        topics->browseEnds.reserve(count);
        topics->browseTexts.reserve(bytes);
    }
    for (BatchResult& result : results) {
        if (result.failure)
            std::rethrow_exception(result.failure);
        if (result.levelError)
            throw LevelError(result.levelError->message(), result.levelError->line() + before);
        result.part.shiftLines(before);
        joined.push_back(&result.part);
        if (topics) {
            topics->append(result.topics, before);
            result.topics = {};
        }
        before += result.lines;
        if (result.endedByNul)
            break;
    }
    return CheckPart::finish(joined, threads);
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

#pragma once
// The help file of a topic tree: each topic's title, heading and body read into the body model (body/body.h)
// and walked into the help file's own writer (hlp/hlp_format.h), with the notes that name the topic file's
// lines. Pure: topics, the RTF header, a title and the picture files' bytes in, the file's bytes out.
#include "body/rtf_document.h"
#include "hlp/hlp_format.h"
#include "topics/topic.h"
#include "topics/topic_tree.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin {
class Progress;
}

namespace kavrin::hlp {

struct SourceTopic {
    Topic topic;
    std::size_t line = 0;        // the topic file's line of the title
    std::size_t headingLine = 0; // of the heading field
    std::size_t bodyLine = 0;    // of the body field
};

// The topics of the tree in order, with their lines (topics/topic_lines.h); a node with fewer than five field nodes throws the
// list-index error.
std::vector<SourceTopic> gatherSourceTopics(const TopicTree& tree);

struct Note {
    bool error = false;
    std::size_t line = 0;
    std::string message; // code-page bytes: it quotes the topic's own text
    std::string file = {}; // the file of the line as findings name it; empty: the topic file
};

// A line of the map file: the number an application asks for the topic of this ID by.
struct MapEntry {
    std::string id;
    std::uint32_t number = 0;
    std::size_t line = 0; // of the map file
    std::string file = {}; // the file of the line; empty: the map file
};

// A text of a help project with the line that gave it.
struct ProjectText {
    std::string text;
    std::string file; // as findings name it
    std::size_t line = 0;
};

// A context string that stands for another topic's: links to it reach that topic.
struct ContextAlias {
    std::string alias, target;
    std::string file;
    std::size_t line = 0;
};

// The bytes of the picture file a body names (code-page bytes, as written); nothing when it is not there.
using PictureFiles = std::function<std::optional<std::string>(const std::string& name)>;

// An embedded PNG or JPEG picture decoded into a packed device-independent bitmap (hlp_pictures.h), or the
// reason it cannot be (NotAPicture, TooLarge).
struct DecodedPicture {
    std::string dib;
    PictureProblem problem = PictureProblem::None;
};
using PictureDecoder = std::function<DecodedPicture(std::string_view bytes, body::EmbeddedPicture::Kind kind)>;

struct HelpOptions {
    std::string title;          // the viewer's caption, code-page bytes
    std::uint32_t genDate = 0;  // seconds since 1970
    std::vector<MapEntry> map = {};
    PictureFiles pictureFile = {};  // none: every picture is missing. Asked once a file, however often named.
    bool pictureFolders = false;    // the author named picture folders: a missing picture's note says so
    bool projectPictures = false;   // a help project's: a missing picture's note names its folders
    std::string copyright = {};     // code-page bytes; empty: none
    bool compress = true;           // false: the topic blocks stay uncompressed
    bool browseButtons = true;      // browse sequences add the browse buttons as a start macro
    std::vector<ProjectText> startMacros = {}; // after the browse buttons, in this order
    std::vector<ContextAlias> aliases = {};
    std::optional<ProjectText> contents = {};  // the context string of the topic the viewer opens with
    // A help project's windows, numbered in this order; with `namedWindows` a window name that none of them
    // has is a warning (a topic file's jumps name no windows the help file knows).
    std::vector<WindowRecord> windows = {};
    bool namedWindows = false;
    bool linksToFiles = false; // jumps into other help files are made (a topic file's are left out)
    std::optional<std::uint16_t> lcid = {};
    std::optional<std::uint8_t> charset = {}; // none: the RTF files' own when it is not the Western one
    Progress* progress = nullptr;              // counts the topics walked in
    PictureDecoder decodePicture = {};          // none: embedded PNG and JPEG pictures are left out
    // Where the file goes in pieces once the build has no error; `HelpBuild::bytes` then holds an empty
    // string. None: the bytes are returned whole.
    ByteSink write = {};
    BlockStore* blockStore = nullptr; // where the finished topic blocks wait (a temporary file); none: memory
};

struct HelpBuild {
    std::optional<std::string> bytes; // nothing when a note is an error or there are no topics
    std::vector<Note> notes;          // in line order
    std::vector<Note> mapNotes;       // lines of the map file, in line order
};

HelpBuild compileHelpFile(const std::vector<SourceTopic>& topics, std::string_view header, const HelpOptions& options);

// The same with the topics read one at a time, so that a big tree is not copied whole: `topic` gives topic t
// (asked again in order should the file need a second layout), `browse` its browse sequence field.
struct TopicSource {
    std::size_t count = 0;
    std::function<SourceTopic(std::size_t)> topic;
    std::function<std::string_view(std::size_t)> browse; // each text stays in place for the whole build
    bool anyThread = false; // `topic` may be asked on a thread of the build's own (still one at a time, in order)
};
HelpBuild compileHelpTopics(const TopicSource& topics, std::string_view header, const HelpOptions& options);

// An RTF topic file read whole, named in notes as `file`.
struct HelpDocument {
    std::string file;
    const body::RtfDocument* document = nullptr;
};

// The help file of RTF topic files, their topics in the order of the files, by the same walk as the topic
// file's. Notes are on the RTF files' lines (file set), in the order of the files; map notes name the map
// entries' files.
HelpBuild compileHelpDocuments(const std::vector<HelpDocument>& documents, const HelpOptions& options);

} // namespace kavrin::hlp

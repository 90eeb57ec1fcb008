#pragma once
// Pictures as the help file holds them: a |bmN file made from a Windows bitmap (.bmp), or a hotspot picture
// (.shg, .mrb) that is already in that form and is taken as it is. Pure: bytes in, bytes out.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavrin::hlp {

// Why a picture file cannot go into the help file.
enum class PictureProblem {
    None,
    NotAPicture,     // neither a bitmap nor a hotspot picture
    UnsupportedKind, // a GIF, JPEG or PNG: the help file holds bitmaps and hotspot pictures only
    Compressed,      // a run-length or bit-field bitmap
    ColourDepth,     // not 1, 4, 8 or 24 bits a pixel
    Damaged,         // shorter than its own header says, or its fields contradict each other
    TooLarge,        // more pixels than the picture records can count
    TooMany,         // more pictures than the text's picture commands can number
    NoRoom,          // the pictures together would take the help file past what its offsets reach
};

// The content of one |bmN file and the hotspots it carries (each counts as a character in topic offsets).
struct HelpPicture {
    std::string bytes;
    unsigned hotspots = 0;
};

struct PictureRead {
    std::optional<HelpPicture> picture;
    PictureProblem problem = PictureProblem::None;
};

// A .bmp becomes one device-independent bitmap, LZ77-packed when that is smaller; a .shg or .mrb is checked
// and kept byte for byte (its hotspots' targets are context strings, hashed by the viewer).
PictureRead readPictureFile(std::string_view bytes);

// The finding for a refused picture file, in the author's words.
std::string pictureProblemText(const std::string& name, PictureProblem problem);

inline constexpr std::uint32_t maxPictureBytes = 64u << 20; // pixel data of one bitmap
inline constexpr std::uint64_t maxPicturesTotal = 3ull << 30; // all |bmN files: the topics and trees fit beside

} // namespace kavrin::hlp

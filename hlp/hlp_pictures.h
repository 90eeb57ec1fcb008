#pragma once
// Pictures as the help file holds them: a |bmN file made from a Windows bitmap (.bmp), or a hotspot picture
// (.shg, .mrb) that is already in that form and is taken as it is, or from the data of a picture embedded in
// an RTF file (a device-independent or device bitmap, a Windows metafile). Pure: bytes in, bytes out.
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
    NoSize,          // an embedded metafile whose RTF gives no size to show it at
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

// The size an embedded picture asks to be shown at, as its RTF gives it.
struct PictureSize {
    int width = 0, height = 0;         // "\picwN", "\pichN": pixels of a bitmap, the extent of a metafile
    int goalWidth = 0, goalHeight = 0; // twips; 0 when not given
    int scaleX = 100, scaleY = 100;    // percent
};

// A packed device-independent bitmap (a bitmap file without its 14-byte file header), as "\dibitmap" holds
// it. With a goal size, the bitmap's resolution is the one that shows it at that size.
PictureRead readPackedBitmap(std::string_view dib, const PictureSize& size = {});

// The bits of a device bitmap ("\wbitmap"): rows top down, `widthBytes` each; 1 (black on white) or 24 bits
// a pixel, one plane.
PictureRead readDeviceBitmap(std::string_view bits, const PictureSize& size, int widthBytes, int bitsPerPixel,
                             int planes);

// A Windows metafile ("\wmetafileN", N the mapping mode): its records kept, LZ77-packed when that is smaller,
// its extent taken from the goal size (hundredths of a millimetre in the isotropic and anisotropic modes,
// pixels in the others), else from the picture's own width and height.
PictureRead readMetafile(std::string_view wmf, int mappingMode, const PictureSize& size);

// The finding for a refused picture file, in the author's words.
std::string pictureProblemText(const std::string& name, PictureProblem problem);

inline constexpr std::uint32_t maxPictureBytes = 64u << 20; // pixel data of one bitmap
inline constexpr std::uint64_t maxPicturesTotal = 3ull << 30; // all |bmN files: the topics and trees fit beside

} // namespace kavrin::hlp

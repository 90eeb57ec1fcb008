#pragma once
// The help file's LZ77: groups of one flag byte and up to eight items, a set bit (from the low bit up) being
// a 16-bit code of length 3..18 and distance 1..4096, a clear bit one literal byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::hlp {

std::string lz77Compress(std::string_view data);

// `data` encoded by following `parse`, another encoding of bytes of the same length that differ in a few
// places (a topic block measured with guessed pointers): its literals take the bytes of `data`, each of its
// matches is kept as far as it holds for `data` and goes on as literals and shorter matches where it does not;
// past the parse's end the rest is literals. Whatever the parse, the output decodes to exactly `data`.
std::string lz77Repack(std::string_view parse, std::string_view data);
// The repacked data while it stays within `limit` bytes, else (the parse was too far off) the data encoded
// afresh; no parse: encoded afresh.
std::string lz77Pack(std::string_view data, std::string_view parse, std::size_t limit);

// The same encoding fed piece by piece, so that a topic block can be filled by what it compresses to: each
// position is encoded once the longest match from it can be seen, which gives the bytes `lz77Compress`
// gives for the whole.
class Lz77Stream {
public:
    Lz77Stream();
    void reset(); // empty again, keeping its memory
    void append(std::string_view bytes);
    // The most the output can come to once the bytes so far are finished.
    std::size_t sizeBound() const;
    std::string finish();
    // The encoding of at least the first `until` bytes, its last match possibly reaching past them into the
    // bytes given after: a parse for `lz77Repack`. The stream is left to be reset.
    std::string takeParse(std::size_t until);
    std::string bytes(std::size_t until) const { return data_.substr(0, until); } // the first bytes given

private:
    void encode(std::size_t until);
    void insert(std::size_t from, std::size_t to);

    std::string data_, out_;
    std::vector<std::int32_t> head_, prev_;
    std::size_t at_ = 0, flagAt_ = 0;
    int items_ = 8;
};

} // namespace kavrin::hlp

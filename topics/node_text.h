#pragma once
// A node's text: 8-bit bytes kept as they stand. A big tree holds hundreds of thousands of them, so the texts
// a reader makes live side by side in shared blocks (TextArena) instead of one heap allocation each; a text that
// is set afterwards (an edit, an undo, a paste) gets a block of its own. Both read the same.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace kavrin {

class TextArena;

class NodeText {
public:
    NodeText() = default;
    NodeText(std::string_view text) { own(text); }
    NodeText(const std::string& text) : NodeText(std::string_view(text)) {}
    NodeText(const char* text) : NodeText(std::string_view(text)) {}
    NodeText(const NodeText& other);
    NodeText(NodeText&& other) noexcept : data_(other.data_), size_(other.size_) { other.forget(); }
    ~NodeText() { release(); }

    NodeText& operator=(const NodeText& other);
    NodeText& operator=(NodeText&& other) noexcept;
    NodeText& operator=(std::string_view text);
    NodeText& operator=(const std::string& text) { return *this = std::string_view(text); }
    NodeText& operator=(const char* text) { return *this = std::string_view(text); }
    NodeText& operator+=(std::string_view more);

    std::string_view view() const { return {data_, size()}; }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }
    explicit operator std::string() const { return str(); }

    const char* data() const { return data_ ? data_ : ""; }
    std::size_t size() const { return size_ & sizeMask; }
    std::size_t length() const { return size(); }
    bool empty() const { return size() == 0; }
    const char* begin() const { return data(); }
    const char* end() const { return data() + size(); }
    char operator[](std::size_t i) const { return data_[i]; }
    char front() const { return data_[0]; }
    char back() const { return data_[size() - 1]; }

    static constexpr std::size_t npos = std::string_view::npos;
    std::size_t find(std::string_view s, std::size_t from = 0) const { return view().find(s, from); }
    std::size_t find(char c, std::size_t from = 0) const { return view().find(c, from); }
    std::size_t rfind(std::string_view s, std::size_t from = npos) const { return view().rfind(s, from); }
    std::size_t rfind(char c, std::size_t from = npos) const { return view().rfind(c, from); }
    std::size_t find_first_of(std::string_view s, std::size_t from = 0) const { return view().find_first_of(s, from); }
    std::size_t find_first_not_of(std::string_view s, std::size_t from = 0) const
    {
        return view().find_first_not_of(s, from);
    }
    bool starts_with(std::string_view s) const { return view().starts_with(s); }
    bool ends_with(std::string_view s) const { return view().ends_with(s); }
    bool contains(std::string_view s) const { return view().find(s) != npos; }
    bool contains(char c) const { return view().find(c) != npos; }
    std::string substr(std::size_t from, std::size_t count = npos) const { return std::string(view().substr(from, count)); }

    friend bool operator==(const NodeText& a, const NodeText& b) { return a.view() == b.view(); }
    friend bool operator==(const NodeText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const NodeText& a, const std::string& b) { return a.view() == b; }
    friend bool operator==(const NodeText& a, const char* b) { return a.view() == b; }
    friend auto operator<=>(const NodeText& a, const NodeText& b) { return a.view() <=> b.view(); }
    friend auto operator<=>(const NodeText& a, std::string_view b) { return a.view() <=> b; }
    friend std::string operator+(const NodeText& a, std::string_view b) { return a.str().append(b); }
    friend std::string operator+(std::string a, const NodeText& b) { return a.append(b.view()); }
    friend std::string operator+(const char* a, const NodeText& b) { return std::string(a).append(b.view()); }
    friend std::string operator+(char a, const NodeText& b) { return std::string(1, a).append(b.view()); }
    friend std::string operator+(const NodeText& a, char b) { return a.str() + b; }

    friend std::ostream& operator<<(std::ostream& out, const NodeText& text);

    // Whether the text lies in an arena's block rather than in a block of its own.
    bool inArena() const { return (size_ & arenaBit) != 0; }

private:
    friend class TextArena;
    static constexpr std::size_t arenaBit = std::size_t{1} << (sizeof(std::size_t) * 8 - 1);
    static constexpr std::size_t sizeMask = ~arenaBit;

    void own(std::string_view text);
    void release() noexcept;
    void forget() noexcept { data_ = nullptr, size_ = 0; }

    const char* data_ = nullptr; // null for the empty text
    std::size_t size_ = 0;       // the length, and arenaBit for a text in an arena's block
};

// Hands out texts packed into big blocks. Each block counts the texts that point into it and is freed with the
// last of them, on whatever thread that happens, so a tree may be freed apart while the next one is read, and a
// node taken out of a tree keeps its text. Only the thread that makes texts may use the arena itself.
class TextArena {
public:
    TextArena() = default;
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;
    ~TextArena() { close(); }

    NodeText make(std::string_view text);

    // Block size and alignment: a text's block is found from its address.
    static constexpr std::size_t blockSize = std::size_t{2} << 20;

private:
    friend class NodeText;
    struct Block {
        std::atomic<std::size_t> refs;
    };
    static Block* blockOf(const char* p)
    {
        return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(p) & ~(blockSize - 1));
    }
    static void unref(Block* block, std::size_t count) noexcept;
    void close() noexcept; // gives up the arena's own hold on its open block
    Block* open_ = nullptr;
    std::size_t used_ = 0;  // bytes of the open block taken, its header included
    std::size_t given_ = 0; // texts handed out from the open block, not yet added to its count
};

} // namespace kavrin

// Finding the first byte of a kind in a text, sixteen bytes at a time: the
// page builder looks at every byte of 400 names and addresses, and most of
// them are plain ASCII that needs nothing done. GCC's and Clang's vector
// extensions give the processor's own vector instructions (SSE2, NEON)
// without code of any one processor's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace linkfold {

using ByteLanes = unsigned char __attribute__((vector_size(16)));

namespace bytescan {

// Whether marked gives any nonzero lane for these sixteen bytes.
template <class Marked>
bool AnyMarked(const ByteLanes& lanes, Marked marked)
{
    const auto marks = marked(lanes);
    std::uint64_t halves[2];
    static_assert(sizeof marks == sizeof halves);
    std::memcpy(halves, &marks, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

}  // namespace bytescan

// How many bytes from the start of text are not marked by marked, which
// takes sixteen bytes and gives a nonzero lane for each byte of the kind
// sought (as comparisons of ByteLanes do).
template <class Marked>
std::size_t UnmarkedPrefix(std::string_view text, Marked marked)
{
    constexpr std::size_t Width = sizeof(ByteLanes);
    std::size_t at = 0;
    ByteLanes lanes;
    for (; at + Width <= text.size(); at += Width) {
        std::memcpy(&lanes, text.data() + at, Width);
        if (bytescan::AnyMarked(lanes, marked)) break;
    }
    if (at < text.size() && at + Width > text.size()) {
        // The rest in one look: the last sixteen bytes, or a shorter text
        // with its first byte in the lanes it does not fill.
        if (text.size() >= Width) {
            std::memcpy(&lanes, text.data() + text.size() - Width, Width);
        } else {
            lanes = ByteLanes{} + static_cast<unsigned char>(text[0]);
            std::memcpy(&lanes, text.data(), text.size());
        }
        if (!bytescan::AnyMarked(lanes, marked)) return text.size();
    }
    // Where the mark is: one byte at a time, each in all the lanes.
    for (; at < text.size(); ++at) {
        lanes = ByteLanes{} + static_cast<unsigned char>(text[at]);
        if (marked(lanes)[0] != 0) break;
    }
    return at;
}

}  // namespace linkfold

// Hand-laid record bytes for the data file tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace linkfold::test {

inline void PutInt32(std::string& out, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// Length byte, then `capacity` character bytes: the text, then `filler`.
inline void PutText(std::string& out, std::string_view text, int capacity, char filler, int storedLength = -1)
{
    out.push_back(static_cast<char>(storedLength >= 0 ? storedLength : int(text.size())));
    std::string chars(text);
    chars.resize(static_cast<std::size_t>(capacity), filler);
    out += chars;
}

// A 56-byte "category.dat" record.
inline std::string CategoryBytes(std::int32_t id, std::string_view name, char filler = 0, char spare = 0,
                                 int storedLength = -1)
{
    std::string out;
    PutInt32(out, id);
    PutText(out, name, 50, filler, storedLength);
    out.push_back(spare);
    return out;
}

// A 312-byte "entry.dat" record.
inline std::string EntryBytes(std::int32_t catId, std::string_view name, std::string_view url, char filler = 0,
                              int storedNameLength = -1)
{
    std::string out;
    PutInt32(out, catId);
    PutText(out, name, 50, filler, storedNameLength);
    PutText(out, url, 255, filler);
    out.push_back(0);
    return out;
}

}  // namespace linkfold::test

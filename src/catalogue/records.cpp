/*
 * Converts category and entry records between their fixed byte layouts and the types the tables
 * hold. Both kinds begin with a little-endian 32-bit ID and a length-prefixed name, so the same
 * helpers serve both. Decoding limits the text lengths and rebuilds UpName, which no record
 * stores; encoding writes the fields back at the same offsets. The Clean functions go from record
 * to record without passing through the table types.
 */
#include "records.h"

#include <cstring>

namespace linkfold {
namespace {

// Record offsets.
constexpr int IdAt = 0;
constexpr int NameAt = 4;
constexpr int CategorySpareAt = 55;
// Equal to CategorySpareAt because both kinds share one layout up to the end of the name; here an
// entry has its URL's length byte.
constexpr int URLAt = 55;

std::int32_t GetInt32(const std::uint8_t* p)
{
    // Built byte by byte, so neither the host's byte order nor the alignment of p matters: 2C 01
    // 00 00 gives 300.
    const std::uint32_t v =
        std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    return static_cast<std::int32_t>(v);
}

void PutInt32(std::uint8_t* p, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

template <int N>
void GetText(const std::uint8_t* p, ShortString<N>& text)
{
    text.Len = p[0] > N ? std::uint8_t(N) : p[0];
    std::memcpy(text.Chars, p + 1, N);
}

template <int N>
void PutText(std::uint8_t* p, const ShortString<N>& text)
{
    // Len goes out unchecked, so it must already be at most N, as GetText leaves it.
    p[0] = text.Len;
    std::memcpy(p + 1, text.Chars, N);
}

// Only the length and the characters it covers.
template <int N>
void CopySignificantText(const std::uint8_t* from, std::uint8_t* to)
{
    const std::uint8_t len = from[0] > N ? std::uint8_t(N) : from[0];
    to[0] = len;
    std::memcpy(to + 1, from + 1, len);
}

}  // namespace

std::int32_t RecordID(const std::uint8_t* record) { return GetInt32(record + IdAt); }

void DecodeCategory(const CategoryRecord& in, TCategory& out)
{
    out.ID = GetInt32(in.data() + IdAt);
    GetText(in.data() + NameAt, out.Name);
    MakeUpName(out.UpName, out.Name.View());
    out.FileSpare = in[CategorySpareAt];
}

void DecodeEntry(const EntryRecord& in, TEntry& out)
{
    out.CatID = GetInt32(in.data() + IdAt);
    GetText(in.data() + NameAt, out.Name);
    GetText(in.data() + URLAt, out.URL);
    MakeUpName(out.UpName, out.Name.View());
}

CategoryRecord EncodeCategory(const TCategory& category)
{
    CategoryRecord out{};
    PutInt32(out.data() + IdAt, category.ID);
    PutText(out.data() + NameAt, category.Name);
    out[CategorySpareAt] = category.FileSpare;
    return out;
}

EntryRecord EncodeEntry(const TEntry& entry)
{
    EntryRecord out{};
    PutInt32(out.data() + IdAt, entry.CatID);
    PutText(out.data() + NameAt, entry.Name);
    PutText(out.data() + URLAt, entry.URL);
    return out;
}

CategoryRecord CleanCategory(const CategoryRecord& in)
{
    // The spare byte is not copied and stays zero, whereas EncodeCategory writes FileSpare back.
    CategoryRecord out{};
    std::memcpy(out.data() + IdAt, in.data() + IdAt, 4);
    CopySignificantText<NameCapacity>(in.data() + NameAt, out.data() + NameAt);
    return out;
}

EntryRecord CleanEntry(const EntryRecord& in)
{
    EntryRecord out{};
    std::memcpy(out.data() + IdAt, in.data() + IdAt, 4);
    CopySignificantText<NameCapacity>(in.data() + NameAt, out.data() + NameAt);
    CopySignificantText<URLCapacity>(in.data() + URLAt, out.data() + URLAt);
    return out;
}

}  // namespace linkfold

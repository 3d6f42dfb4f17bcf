#include "storabletext.h"

#include <string_view>

#include "catalogue/blankname.h"

namespace linkfold::bookmarks {
namespace {

// Whether a catalogue byte stands for a control character: C0, DEL, and the
// C1 characters of the five bytes without a Windows-1252 character.
bool HasControlCharacter(std::string_view bytes)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0 && CatalogueCharacter(byte) < 0xA0))
            return true;
    }
    return false;
}

}  // namespace

ConvertedText StorableText(const std::string& utf8)
{
    ConvertedText text = Utf8ToCatalogue(utf8);
    if (text.Ok && HasControlCharacter(text.Text)) {
        text.Ok = false;
        text.Text.clear();
        text.Problem = "it holds a control character";
    }
    return text;
}

bool BlankTitle(std::string_view utf8)
{
    const ConvertedText text = Utf8ToCatalogue(utf8);
    return text.Ok && IsBlankName(text.Text);
}

std::string FittedText(std::string_view stored, std::size_t capacity)
{
    return std::string(stored.substr(0, FittingLength(stored, capacity)));
}

}  // namespace linkfold::bookmarks

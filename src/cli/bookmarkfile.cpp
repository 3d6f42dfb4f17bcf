#include "bookmarkfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "catalogue/cataloguetext.h"
#include "catalogue/utf8.h"
#include "charsetconversion.h"
#include "clierror.h"

namespace linkfold::cli {
namespace {

// Exports with icons inline run to tens of megabytes; this is far beyond any.
constexpr long long MaxFileBytes = 256LL * 1024 * 1024;
// Browsers nest one list per folder; this many folders inside each other is
// no export, and the paths in messages would grow without end.
constexpr int MaxNesting = 1000;

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) c = LowerChar(c);
    return lower;
}

bool EqualsLower(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (LowerChar(text[i]) != lower[i]) return false;
    return true;
}

std::string ReadWholeFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw CommandError("Cannot read " + path + ": " + std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info;
    if (::fstat(fd, &info) != 0) throw CommandError("Cannot read " + path + ": " + std::strerror(errno));
    if (!S_ISREG(info.st_mode)) throw CommandError("Cannot read " + path + ": it is not a file");
    if (info.st_size > MaxFileBytes)
        throw CommandError(path + " is too large for a bookmarks file (" + std::to_string(info.st_size) +
                           " bytes; at most " + std::to_string(MaxFileBytes) + " are read).");
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw CommandError("Cannot read " + path + ": " + std::strerror(errno));
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (static_cast<long long>(bytes.size()) > MaxFileBytes)
            throw CommandError(path + " is too large for a bookmarks file.");
    }
    return bytes;
}

bool IsHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiAlnum(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9'); }

std::string TrimSpace(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsHtmlSpace(text[begin])) ++begin;
    while (end > begin && IsHtmlSpace(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

// A title as one line: a run of white space that holds a line break or a tab
// (a title wrapped in the file) becomes one blank, or nothing at either end.
// Blanks alone are kept as they are, so names that begin with a blank to
// sort first, or hold two blanks, come back unchanged.
std::string OneLine(std::string_view text)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!IsHtmlSpace(text[i])) {
            out += text[i++];
            continue;
        }
        const std::size_t start = i;
        bool onlyBlanks = true;
        for (; i < text.size() && IsHtmlSpace(text[i]); ++i)
            if (text[i] != ' ') onlyBlanks = false;
        if (onlyBlanks)
            out.append(text, start, i - start);
        else if (start > 0 && i < text.size())
            out += ' ';
    }
    return out;
}

// ---- Character references ------------------------------------------------

struct NamedCharacter {
    std::string_view Name;
    char32_t CodePoint;
};

// The named characters of HTML 4 and &apos;, sorted by name (byte order).
constexpr NamedCharacter NamedCharacters[] = {
    {"AElig", 0xC6}, {"Aacute", 0xC1}, {"Acirc", 0xC2}, {"Agrave", 0xC0}, {"Alpha", 0x391}, {"Aring", 0xC5},
    {"Atilde", 0xC3}, {"Auml", 0xC4}, {"Beta", 0x392}, {"Ccedil", 0xC7}, {"Chi", 0x3A7}, {"Dagger", 0x2021},
    {"Delta", 0x394}, {"ETH", 0xD0}, {"Eacute", 0xC9}, {"Ecirc", 0xCA}, {"Egrave", 0xC8}, {"Epsilon", 0x395},
    {"Eta", 0x397}, {"Euml", 0xCB}, {"Gamma", 0x393}, {"Iacute", 0xCD}, {"Icirc", 0xCE}, {"Igrave", 0xCC},
    {"Iota", 0x399}, {"Iuml", 0xCF}, {"Kappa", 0x39A}, {"Lambda", 0x39B}, {"Mu", 0x39C}, {"Ntilde", 0xD1},
    {"Nu", 0x39D}, {"OElig", 0x152}, {"Oacute", 0xD3}, {"Ocirc", 0xD4}, {"Ograve", 0xD2}, {"Omega", 0x3A9},
    {"Omicron", 0x39F}, {"Oslash", 0xD8}, {"Otilde", 0xD5}, {"Ouml", 0xD6}, {"Phi", 0x3A6}, {"Pi", 0x3A0},
    {"Prime", 0x2033}, {"Psi", 0x3A8}, {"Rho", 0x3A1}, {"Scaron", 0x160}, {"Sigma", 0x3A3}, {"THORN", 0xDE},
    {"Tau", 0x3A4}, {"Theta", 0x398}, {"Uacute", 0xDA}, {"Ucirc", 0xDB}, {"Ugrave", 0xD9}, {"Upsilon", 0x3A5},
    {"Uuml", 0xDC}, {"Xi", 0x39E}, {"Yacute", 0xDD}, {"Yuml", 0x178}, {"Zeta", 0x396}, {"aacute", 0xE1},
    {"acirc", 0xE2}, {"acute", 0xB4}, {"aelig", 0xE6}, {"agrave", 0xE0}, {"alefsym", 0x2135},
    {"alpha", 0x3B1}, {"amp", 0x26}, {"and", 0x2227}, {"ang", 0x2220}, {"apos", 0x27}, {"aring", 0xE5},
    {"asymp", 0x2248}, {"atilde", 0xE3}, {"auml", 0xE4}, {"bdquo", 0x201E}, {"beta", 0x3B2}, {"brvbar", 0xA6},
    {"bull", 0x2022}, {"cap", 0x2229}, {"ccedil", 0xE7}, {"cedil", 0xB8}, {"cent", 0xA2}, {"chi", 0x3C7},
    {"circ", 0x2C6}, {"clubs", 0x2663}, {"cong", 0x2245}, {"copy", 0xA9}, {"crarr", 0x21B5}, {"cup", 0x222A},
    {"curren", 0xA4}, {"dArr", 0x21D3}, {"dagger", 0x2020}, {"darr", 0x2193}, {"deg", 0xB0}, {"delta", 0x3B4},
    {"diams", 0x2666}, {"divide", 0xF7}, {"eacute", 0xE9}, {"ecirc", 0xEA}, {"egrave", 0xE8},
    {"empty", 0x2205}, {"emsp", 0x2003}, {"ensp", 0x2002}, {"epsilon", 0x3B5}, {"equiv", 0x2261},
    {"eta", 0x3B7}, {"eth", 0xF0}, {"euml", 0xEB}, {"euro", 0x20AC}, {"exist", 0x2203}, {"fnof", 0x192},
    {"forall", 0x2200}, {"frac12", 0xBD}, {"frac14", 0xBC}, {"frac34", 0xBE}, {"frasl", 0x2044},
    {"gamma", 0x3B3}, {"ge", 0x2265}, {"gt", 0x3E}, {"hArr", 0x21D4}, {"harr", 0x2194}, {"hearts", 0x2665},
    {"hellip", 0x2026}, {"iacute", 0xED}, {"icirc", 0xEE}, {"iexcl", 0xA1}, {"igrave", 0xEC},
    {"image", 0x2111}, {"infin", 0x221E}, {"int", 0x222B}, {"iota", 0x3B9}, {"iquest", 0xBF},
    {"isin", 0x2208}, {"iuml", 0xEF}, {"kappa", 0x3BA}, {"lArr", 0x21D0}, {"lambda", 0x3BB}, {"lang", 0x2329},
    {"laquo", 0xAB}, {"larr", 0x2190}, {"lceil", 0x2308}, {"ldquo", 0x201C}, {"le", 0x2264},
    {"lfloor", 0x230A}, {"lowast", 0x2217}, {"loz", 0x25CA}, {"lrm", 0x200E}, {"lsaquo", 0x2039},
    {"lsquo", 0x2018}, {"lt", 0x3C}, {"macr", 0xAF}, {"mdash", 0x2014}, {"micro", 0xB5}, {"middot", 0xB7},
    {"minus", 0x2212}, {"mu", 0x3BC}, {"nabla", 0x2207}, {"nbsp", 0xA0}, {"ndash", 0x2013}, {"ne", 0x2260},
    {"ni", 0x220B}, {"not", 0xAC}, {"notin", 0x2209}, {"nsub", 0x2284}, {"ntilde", 0xF1}, {"nu", 0x3BD},
    {"oacute", 0xF3}, {"ocirc", 0xF4}, {"oelig", 0x153}, {"ograve", 0xF2}, {"oline", 0x203E},
    {"omega", 0x3C9}, {"omicron", 0x3BF}, {"oplus", 0x2295}, {"or", 0x2228}, {"ordf", 0xAA}, {"ordm", 0xBA},
    {"oslash", 0xF8}, {"otilde", 0xF5}, {"otimes", 0x2297}, {"ouml", 0xF6}, {"para", 0xB6}, {"part", 0x2202},
    {"permil", 0x2030}, {"perp", 0x22A5}, {"phi", 0x3C6}, {"pi", 0x3C0}, {"piv", 0x3D6}, {"plusmn", 0xB1},
    {"pound", 0xA3}, {"prime", 0x2032}, {"prod", 0x220F}, {"prop", 0x221D}, {"psi", 0x3C8}, {"quot", 0x22},
    {"rArr", 0x21D2}, {"radic", 0x221A}, {"rang", 0x232A}, {"raquo", 0xBB}, {"rarr", 0x2192},
    {"rceil", 0x2309}, {"rdquo", 0x201D}, {"real", 0x211C}, {"reg", 0xAE}, {"rfloor", 0x230B}, {"rho", 0x3C1},
    {"rlm", 0x200F}, {"rsaquo", 0x203A}, {"rsquo", 0x2019}, {"sbquo", 0x201A}, {"scaron", 0x161},
    {"sdot", 0x22C5}, {"sect", 0xA7}, {"shy", 0xAD}, {"sigma", 0x3C3}, {"sigmaf", 0x3C2}, {"sim", 0x223C},
    {"spades", 0x2660}, {"sub", 0x2282}, {"sube", 0x2286}, {"sum", 0x2211}, {"sup", 0x2283}, {"sup1", 0xB9},
    {"sup2", 0xB2}, {"sup3", 0xB3}, {"supe", 0x2287}, {"szlig", 0xDF}, {"tau", 0x3C4}, {"there4", 0x2234},
    {"theta", 0x3B8}, {"thetasym", 0x3D1}, {"thinsp", 0x2009}, {"thorn", 0xFE}, {"tilde", 0x2DC},
    {"times", 0xD7}, {"trade", 0x2122}, {"uArr", 0x21D1}, {"uacute", 0xFA}, {"uarr", 0x2191}, {"ucirc", 0xFB},
    {"ugrave", 0xF9}, {"uml", 0xA8}, {"upsih", 0x3D2}, {"upsilon", 0x3C5}, {"uuml", 0xFC}, {"weierp", 0x2118},
    {"xi", 0x3BE}, {"yacute", 0xFD}, {"yen", 0xA5}, {"yuml", 0xFF}, {"zeta", 0x3B6}, {"zwj", 0x200D},
    {"zwnj", 0x200C},
};

// The character a numeric reference stands for, as browsers read it: &#128;
// to &#159; as the Windows-1252 characters of those bytes.
char32_t NumericCharacter(unsigned long value)
{
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
    if (value >= 0x80 && value <= 0x9F) return CatalogueCharacter(static_cast<unsigned char>(value));
    return static_cast<char32_t>(value);
}

// Text with its character references replaced. A reference that names no
// character is kept as written. Names need their ";", except the four that
// every page writes bare now and then.
std::string DecodeReferences(std::string_view text)
{
    std::size_t amp = text.find('&');
    if (amp == std::string_view::npos) return std::string(text);
    std::string out(text.substr(0, amp));
    std::size_t i = amp;
    while (i < text.size()) {
        if (text[i] != '&') {
            const std::size_t next = std::min(text.find('&', i), text.size());
            out.append(text, i, next - i);
            i = next;
            continue;
        }
        std::size_t j = i + 1;
        if (j < text.size() && text[j] == '#') {
            ++j;
            const bool hex = j < text.size() && (text[j] == 'x' || text[j] == 'X');
            if (hex) ++j;
            const std::size_t digitsAt = j;
            unsigned long value = 0;
            for (; j < text.size(); ++j) {
                const char c = text[j];
                int digit;
                if (c >= '0' && c <= '9') digit = c - '0';
                else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
                else break;
                value = std::min(value * (hex ? 16 : 10) + static_cast<unsigned long>(digit), 0x110000UL);
            }
            if (j == digitsAt) {  // "&#" with no digits is text
                out += '&';
                ++i;
                continue;
            }
            if (j < text.size() && text[j] == ';') ++j;
            AppendUtf8(out, NumericCharacter(value));
            i = j;
            continue;
        }
        while (j < text.size() && j - i <= 10 && IsAsciiAlnum(text[j])) ++j;
        const std::string_view name = text.substr(i + 1, j - i - 1);
        const bool closed = j < text.size() && text[j] == ';';
        const auto found = std::lower_bound(std::begin(NamedCharacters), std::end(NamedCharacters), name,
                                            [](const NamedCharacter& n, std::string_view key) { return n.Name < key; });
        const bool known = found != std::end(NamedCharacters) && found->Name == name;
        if (known && (closed || name == "amp" || name == "lt" || name == "gt" || name == "quot")) {
            AppendUtf8(out, found->CodePoint);
            i = closed ? j + 1 : j;
        } else {
            out += '&';
            ++i;
        }
    }
    return out;
}

// ---- Character sets ---------------------------------------------------------

bool IsUtf7Label(const std::string& declared)
{
    return declared.find("utf-7") != std::string::npos || declared.find("utf7") != std::string::npos;
}

// The iconv name for a declared character set, as browsers read the labels:
// the Latin-1 and ASCII labels mean Windows-1252, a UTF-16 label in a file
// that could be read as text means UTF-8. Empty for UTF-8 itself.
std::string CharsetToConvertFrom(const std::string& declared)
{
    if (declared.empty() || declared == "utf-8" || declared == "utf8" || declared.rfind("utf-16", 0) == 0)
        return {};
    static const char* const Latin1Labels[] = {"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "l1",
                                               "us-ascii", "ascii", "cp1252", "windows-1252", "cp819",
                                               "ibm819", "x-cp1252"};
    for (const char* label : Latin1Labels)
        if (declared == label) return "WINDOWS-1252";
    return declared;
}

// The character set named by a <meta charset> or a <meta http-equiv> with a
// content type, lower case; empty when the tag names none.
std::string MetaCharset(std::string_view charset, std::string_view equiv, std::string_view content)
{
    if (!charset.empty()) return Lower(TrimSpace(DecodeReferences(charset)));
    if (Lower(TrimSpace(DecodeReferences(equiv))) != "content-type") return {};
    const std::string lower = Lower(DecodeReferences(content));
    const std::size_t at = lower.find("charset=");
    if (at == std::string::npos) return {};
    std::string value = lower.substr(at + 8);
    value = value.substr(0, value.find_first_of("; \t\r\n\f"));
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) value.erase(0, 1);
    if (!value.empty() && (value.back() == '"' || value.back() == '\'')) value.pop_back();
    return value;
}

// ---- Reading the markup -----------------------------------------------------

// Behind the start tag of an element whose content is plain text to
// browsers (a script, a style sheet, the title, ...), the offset of its end
// tag; i itself for every other element.
std::size_t SkipRawText(std::string_view s, std::size_t i, std::string_view name)
{
    static constexpr std::string_view RawText[] = {"script", "style",   "title",    "textarea",
                                                   "xmp",    "iframe",  "noembed",  "noframes"};
    if (EqualsLower(name, "plaintext")) return s.size();
    if (std::none_of(std::begin(RawText), std::end(RawText), [&](std::string_view raw) { return EqualsLower(name, raw); }))
        return i;
    for (std::size_t at = s.find("</", i); at != std::string_view::npos; at = s.find("</", at + 2)) {
        const std::size_t after = at + 2 + name.size();
        if (EqualsLower(s.substr(at + 2, name.size()), Lower(name)) &&
            (after >= s.size() || IsHtmlSpace(s[after]) || s[after] == '/' || s[after] == '>'))
            return at;
    }
    return s.size();
}

// The attributes of a start tag the reader looks at; the first of each name
// counts, as in browsers. Values are raw, references not yet decoded.
struct Tag {
    std::string_view Name;  // as written
    bool End = false;
    bool HasHref = false;
    std::string_view Href, Charset, HttpEquiv, Content;
};

// One pass over the markup, in the way browsers split it into tags, text and
// comments, handing each tag and run of text to the reader. Only the few
// attributes above are kept, so a tag costs time in proportion to its length
// and nothing else, however many attributes it holds; nothing is nested or
// kept beyond what the reader keeps.
template <typename Reader>
void Tokenize(std::string_view s, Reader& reader)
{
    const std::size_t n = s.size();
    std::size_t i = 0;
    const auto findFrom = [&](std::string_view what, std::size_t from) {
        const std::size_t at = s.find(what, from);
        return at == std::string_view::npos ? n : at;
    };
    while (i < n) {
        const std::size_t lt = findFrom("<", i);
        if (lt > i) reader.Text(s.substr(i, lt - i));
        if (lt >= n) break;
        i = lt;
        const char next = i + 1 < n ? s[i + 1] : '\0';
        if (s.compare(i, 4, "<!--") == 0) {  // a comment, also "<!-->" and "<!--->"
            std::size_t end = i + 4;
            if (s.compare(end, 1, ">") == 0) {
                i = end + 1;
            } else if (s.compare(end, 2, "->") == 0) {
                i = end + 2;
            } else {
                const std::size_t close = findFrom("--", end);
                std::size_t at = close;
                while (at < n && s.compare(at, 3, "-->") != 0 && s.compare(at, 4, "--!>") != 0)
                    at = findFrom("--", at + 1);
                i = at >= n ? n : at + (s[at + 2] == '>' ? 3 : 4);
            }
        } else if (next == '!' || next == '?' || (next == '/' && i + 2 < n && !IsAsciiLetter(s[i + 2]))) {
            // A declaration (<!DOCTYPE ...>) or a bogus comment, up to the next '>'.
            const std::size_t end = findFrom(">", i + 2);
            if (next == '!') reader.Declaration(s.substr(i + 2, end - i - 2));
            i = end >= n ? n : end + 1;
        } else if (IsAsciiLetter(next) || (next == '/' && i + 2 < n)) {
            Tag tag;
            std::size_t j = i + 1;
            if (s[j] == '/') {
                tag.End = true;
                ++j;
            }
            const std::size_t nameAt = j;
            while (j < n && !IsHtmlSpace(s[j]) && s[j] != '/' && s[j] != '>') ++j;
            tag.Name = s.substr(nameAt, j - nameAt);
            // Attributes: name, optional "=" and a value, quoted or not.
            while (true) {
                while (j < n && (IsHtmlSpace(s[j]) || s[j] == '/')) ++j;
                if (j >= n || s[j] == '>') break;
                const std::size_t attrAt = j++;
                while (j < n && !IsHtmlSpace(s[j]) && s[j] != '/' && s[j] != '>' && s[j] != '=') ++j;
                const std::string_view attrName = s.substr(attrAt, j - attrAt);
                while (j < n && IsHtmlSpace(s[j])) ++j;
                std::string_view value;
                if (j < n && s[j] == '=') {
                    ++j;
                    while (j < n && IsHtmlSpace(s[j])) ++j;
                    if (j < n && (s[j] == '"' || s[j] == '\'')) {
                        const std::size_t close = std::min(s.find(s[j], j + 1), n);
                        value = s.substr(j + 1, close - j - 1);
                        j = close < n ? close + 1 : n;
                    } else {
                        const std::size_t valueAt = j;
                        while (j < n && !IsHtmlSpace(s[j]) && s[j] != '>') ++j;
                        value = s.substr(valueAt, j - valueAt);
                    }
                }
                if (tag.End || attrName.size() > 10) continue;
                if (EqualsLower(attrName, "href")) {
                    if (!tag.HasHref) tag.Href = value;
                    tag.HasHref = true;
                } else if (EqualsLower(attrName, "charset")) {
                    if (tag.Charset.empty()) tag.Charset = value;
                } else if (EqualsLower(attrName, "http-equiv")) {
                    if (tag.HttpEquiv.empty()) tag.HttpEquiv = value;
                } else if (EqualsLower(attrName, "content")) {
                    if (tag.Content.empty()) tag.Content = value;
                }
            }
            i = j < n ? j + 1 : n;
            reader.Element(tag);
            if (!tag.End) i = SkipRawText(s, i, tag.Name);
        } else {
            reader.Text(s.substr(i, 1));  // a '<' that starts no tag
            ++i;
        }
    }
}

// Folders and links from the tags in file order. An <H3> names the folder
// whose links the next <DL> holds, whatever stands between them (the <DT>
// around the heading, a description in <DD>, comments, empty paragraphs);
// a link in between ends that claim.
class BookmarkReader {
public:
    explicit BookmarkReader(std::string name) : name_(std::move(name)) {}

    BookmarkFile File;
    bool SawBookmarkList = false;  // an <A> or <H3> inside a <DL>
    bool HasBookmarkHeader = false;
    std::string DeclaredCharset;   // of the first <meta> that names one, lower case

    void Text(std::string_view text)
    {
        if (capture_ != Capture::None) captured_.append(text);
        if (!sawContent_ && text.find_first_not_of(" \t\n\r\f") != std::string_view::npos) sawContent_ = true;
    }

    void Declaration(std::string_view text)
    {
        // The header counts only before anything else, as a document type does;
        // other declarations are comments to browsers.
        if (sawContent_ || text.size() < 7 || !EqualsLower(text.substr(0, 7), "doctype")) return;
        sawContent_ = true;
        std::size_t at = 7;
        while (at < text.size() && IsHtmlSpace(text[at])) ++at;
        std::size_t end = at;
        while (end < text.size() && !IsHtmlSpace(text[end])) ++end;
        HasBookmarkHeader = EqualsLower(text.substr(at, end - at), "netscape-bookmark-file-1");
    }

    void Element(const Tag& tag)
    {
        sawContent_ = true;
        const std::string_view name = tag.Name;
        if (tag.End) {
            if ((EqualsLower(name, "a") && capture_ == Capture::Link) ||
                (EqualsLower(name, "h3") && capture_ == Capture::Folder) ||
                (EqualsLower(name, "h1") && capture_ == Capture::Title)) {
                EndCapture();
            } else if (EqualsLower(name, "dl")) {
                EndCapture();
                if (!lists_.empty()) lists_.pop_back();
                pending_ = OutsideAnyFolder;
            }
            return;
        }
        if (EqualsLower(name, "a")) {
            EndCapture();
            BookmarkLink link;
            if (tag.HasHref) {
                link.Href = TrimSpace(DecodeReferences(tag.Href));
                link.HasHref = true;
            }
            link.Folder = Folder();
            File.Links.push_back(std::move(link));
            if (!lists_.empty()) SawBookmarkList = true;
            pending_ = OutsideAnyFolder;
            capture_ = Capture::Link;
        } else if (EqualsLower(name, "h3")) {
            EndCapture();
            File.Folders.push_back({std::string(), Folder()});
            pending_ = static_cast<int>(File.Folders.size()) - 1;
            if (!lists_.empty()) SawBookmarkList = true;
            capture_ = Capture::Folder;
        } else if (EqualsLower(name, "dl")) {
            EndCapture();
            if (lists_.size() >= std::size_t(MaxNesting))
                throw CommandError(name_ + " nests its folders more than " + std::to_string(MaxNesting) +
                                   " deep, which no browser writes; it was not read.");
            lists_.push_back(pending_ != OutsideAnyFolder ? pending_ : Folder());
            pending_ = OutsideAnyFolder;
        } else if (EqualsLower(name, "h1")) {
            EndCapture();
            if (Folder() == OutsideAnyFolder && File.Title.empty()) capture_ = Capture::Title;
        } else if (EqualsLower(name, "dt") || EqualsLower(name, "dd")) {
            EndCapture();  // a new item: whatever was left open ends here
        } else if (EqualsLower(name, "meta") && !charsetFound_) {
            DeclaredCharset = MetaCharset(tag.Charset, tag.HttpEquiv, tag.Content);
            charsetFound_ = !DeclaredCharset.empty();
        }
    }

    void Finish() { EndCapture(); }

private:
    enum class Capture { None, Link, Folder, Title };

    int Folder() const { return lists_.empty() ? OutsideAnyFolder : lists_.back(); }

    void EndCapture()
    {
        if (capture_ == Capture::None) return;
        std::string text = OneLine(DecodeReferences(captured_));
        switch (capture_) {
        case Capture::Link: File.Links.back().Title = std::move(text); break;
        case Capture::Folder: File.Folders.back().Title = std::move(text); break;
        case Capture::Title: File.Title = std::move(text); break;
        case Capture::None: break;
        }
        capture_ = Capture::None;
        captured_.clear();
    }

    std::string name_;
    std::vector<int> lists_;  // the folder of each open <DL>, outermost first
    int pending_ = OutsideAnyFolder;
    Capture capture_ = Capture::None;
    std::string captured_;
    bool sawContent_ = false;
    bool charsetFound_ = false;
};

BookmarkReader Read(std::string_view bytes, const std::string& name)
{
    BookmarkReader reader(name);
    Tokenize(bytes, reader);
    reader.Finish();
    return reader;
}

} // namespace

BookmarkFile ParseBookmarkFile(std::string bytes, const std::string& name)
{
    // A byte order mark settles the character set before any declaration.
    const bool markedUtf8 = bytes.compare(0, Utf8Bom.size(), Utf8Bom) == 0;
    const std::string_view text = std::string_view(bytes).substr(markedUtf8 ? Utf8Bom.size() : 0);

    BookmarkReader reader = Read(text, name);
    const std::string declared = markedUtf8 ? std::string() : reader.DeclaredCharset;
    if (IsUtf7Label(declared))
        throw CommandError(name + " declares the character set \"" + declared +
                           "\", which is not read: no browser writes bookmarks in it, and text in it can "
                           "hide markup.");
    const std::string charset = CharsetToConvertFrom(declared);
    if (!charset.empty()) {
        const ConvertedText utf8 = CharsetToUtf8(charset, text);
        if (!utf8.Ok)
            throw CommandError("Cannot read " + name + " in the character set it declares: " + utf8.Problem + ".");
        bytes.clear();
        bytes.shrink_to_fit();
        reader = Read(utf8.Text, name);
    } else if (std::size_t bad = 0; !IsValidUtf8(text, &bad)) {
        throw CommandError(name + " is not a bookmarks file: it is not UTF-8 text (byte " +
                           std::to_string(bad + (markedUtf8 ? Utf8Bom.size() : 0)) +
                           " is not) and declares no other character set.");
    }
    if (!reader.HasBookmarkHeader && !reader.SawBookmarkList)
        throw CommandError(name + " is not a bookmarks file: it has neither the bookmark file header "
                           "(<!DOCTYPE NETSCAPE-Bookmark-file-1>) nor a list of bookmarks "
                           "(<DL> with <DT><A HREF> or <DT><H3> items).");
    return std::move(reader.File);
}

BookmarkFile ReadBookmarkFile(const std::string& path) { return ParseBookmarkFile(ReadWholeFile(path), path); }

} // namespace linkfold::cli

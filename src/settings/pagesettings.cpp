#include "pagesettings.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>

#include "catalogue/asciicase.h"
#include "catalogue/catalogueerror.h"
#include "catalogue/fileio.h"
#include "catalogue/folderlock.h"
#include "catalogue/ownership.h"
#include "catalogue/safewrite.h"

namespace linkfold {
namespace {

// A settings file is a few lines; anything longer is not one.
constexpr std::size_t MaxSettingsBytes = std::size_t{64} * 1024;

struct ColorKey {
    const char* Name;
    TColor PageColors::*Member;
};
constexpr ColorKey ColorKeys[] = {
    {"color1", &PageColors::Color1},
    {"color2", &PageColors::Color2},
    {"link-color", &PageColors::LinkColor},
};

std::string_view Trim(std::string_view text)
{
    constexpr std::string_view Blanks = " \t\r";
    const std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

// A value as a message may show it: printable ASCII, not too long.
std::string Shown(std::string_view value)
{
    constexpr std::size_t MaxShown = 30;
    std::string shown;
    for (char c : value.substr(0, MaxShown)) shown += c >= ' ' && c <= '~' ? c : '?';
    if (value.size() > MaxShown) shown += "...";
    return shown;
}

std::string Plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// "a", "a and b", "a, b and c"; with clauses that hold commas themselves,
// "a, and b".
std::string Enumerated(const std::vector<std::string>& items, bool clauses = false)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 < items.size() ? ", " : clauses ? ", and " : " and ";
        text += items[i];
    }
    return text;
}

// The file's bytes; a CatalogueError when it cannot be read. Nothing, with
// other set, when another user placed the file: their colours are not this
// user's choice (ownership.h).
std::optional<std::string> ReadSettingsBytes(std::optional<OtherUser>& other)
{
    struct stat name;
    const bool looked = ::lstat(SettingsFile, &name) == 0;
    if (looked && (other = PlacedByAnotherUser(SettingsFile, name.st_uid))) return std::nullopt;
    File file = File::OpenForReading(SettingsFile);
    // The name may have been replaced since it was looked at, so what was
    // opened is judged too; a link of the user's own leads where they chose.
    struct stat opened;
    if (::fstat(file.Descriptor(), &opened) != 0) throw CatalogueError(std::strerror(errno));
    if ((!looked || !S_ISLNK(name.st_mode)) && (other = PlacedByAnotherUser(SettingsFile, opened.st_uid)))
        return std::nullopt;
    std::string bytes = ReadWhole(file, MaxSettingsBytes);
    if (bytes.size() > MaxSettingsBytes)
        throw CatalogueError("it holds more than the " + std::to_string(MaxSettingsBytes) +
                             " bytes a settings file can have");
    file.Close();
    return bytes;
}

constexpr const char* StyleKey = "page-style";

std::vector<std::string> AllColorKeys()
{
    std::vector<std::string> keys;
    for (const ColorKey& key : ColorKeys) keys.push_back(key.Name);
    return keys;
}

// What fell back to its default, said after what was wrong.
std::string DefaultsTail(const std::vector<std::string>& defaulted)
{
    if (defaulted.empty()) return "; the colours it gives are used.";
    std::vector<std::string> names;
    for (const std::string& key : defaulted) {
        for (const ColorKey& known : ColorKeys)
            if (key == known.Name) names.push_back(PaletteColorName(PageColors{}.*known.Member));
        if (key == StyleKey) names.push_back(PageStyleName(DefaultPageStyle));
    }
    if (defaulted == AllColorKeys())
        return ", so the page colours start from their defaults (" + Enumerated(names) + ").";
    if (defaulted.size() == 1) return ", so " + defaulted[0] + " starts from its default, " + names[0] + ".";
    return ", so " + Enumerated(defaulted) + " start from their defaults, " + Enumerated(names) + ".";
}

}  // namespace

std::string FormatPageSettings(const PageColors& colors, TPageStyle style)
{
    std::string text = "# Linkfold settings of the catalogue in this folder: the colours and the style\n"
                       "# of the page that Build Menu and linkfold-cli build write. Colours: black,\n"
                       "# maroon, green, olive, navy, purple, teal, gray, silver, red, lime, yellow,\n"
                       "# blue, fuchsia, aqua, white. Styles: classic, modern.\n"
                       "[Linkfold]\n"
                       "version=" +
                       std::to_string(SettingsVersion) + "\n";
    for (const ColorKey& key : ColorKeys) {
        const char* name = PaletteColorName(colors.*key.Member);
        if (!name) throw std::logic_error(std::string(key.Name) + " is not a palette colour");
        text += std::string(key.Name) + "=" + name + "\n";
    }
    text += std::string(StyleKey) + "=" + PageStyleName(style) + "\n";
    return text;
}

PageSettingsRead ParsePageSettings(std::string_view text)
{
    PageSettingsRead read;
    std::optional<std::string> refusedStyle;  // a value that is no style
    bool given[std::size(ColorKeys)] = {};
    std::optional<std::string> refused[std::size(ColorKeys)];  // a value that is no colour
    int unreadableLines = 0, firstUnreadable = 0, lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        // Blank lines, comments and section headings carry nothing.
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        if (line.front() == '[' && line.back() == ']') continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            if (unreadableLines++ == 0) firstUnreadable = lineNumber;
            continue;
        }
        const std::string_view key = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        if (EqualsLowerAscii(key, "version")) {
            if (value == std::to_string(SettingsVersion)) continue;
            // Another format may mean other things by the same words.
            PageSettingsRead other;
            other.Problems.push_back("is in a format this Linkfold does not read (version " + Shown(value) + ")");
            other.Defaulted = AllColorKeys();
            return other;
        }
        // The last line for a setting counts. Other keys belong to later
        // versions of this format and are passed over.
        if (EqualsLowerAscii(key, StyleKey)) {
            const std::optional<TPageStyle> style = PageStyleNamed(value);
            read.Style = style.value_or(DefaultPageStyle);
            refusedStyle = style ? std::nullopt : std::optional<std::string>(Shown(value));
        }
        for (std::size_t k = 0; k < std::size(ColorKeys); ++k) {
            if (!EqualsLowerAscii(key, ColorKeys[k].Name)) continue;
            const std::optional<TColor> color = PaletteColorNamed(value);
            read.Colors.*ColorKeys[k].Member = color.value_or(PageColors{}.*ColorKeys[k].Member);
            given[k] = color.has_value();
            refused[k] = color ? std::nullopt : std::optional<std::string>(Shown(value));
        }
    }
    if (unreadableLines > 0)
        read.Problems.push_back("has " + Plural(unreadableLines, "line", "lines") + " that cannot be read (" +
                                (unreadableLines == 1 ? "line " : "the first is line ") +
                                std::to_string(firstUnreadable) + ")");
    std::vector<std::string> missing;
    for (std::size_t k = 0; k < std::size(ColorKeys); ++k) {
        if (given[k]) continue;
        read.Defaulted.push_back(ColorKeys[k].Name);
        if (refused[k])
            read.Problems.push_back("holds \"" + *refused[k] + "\" for " + ColorKeys[k].Name +
                                    ", which is not a palette colour");
        else
            missing.push_back(ColorKeys[k].Name);
    }
    if (!missing.empty()) read.Problems.push_back("does not give " + Enumerated(missing));
    // A file without a style comes from before there was a choice: classic, quietly.
    if (refusedStyle) {
        read.Defaulted.push_back(StyleKey);
        read.Problems.push_back("holds \"" + *refusedStyle + "\" for " + StyleKey +
                                ", which is not a page style (classic or modern)");
    }
    return read;
}

std::string LoadPageSettings()
{
    SetColorDefaults();
    PageStyle = DefaultPageStyle;
    // No file: this catalogue has never had its colours chosen.
    struct stat info;
    if (::lstat(SettingsFile, &info) != 0 && errno == ENOENT) return {};

    PageSettingsRead read;
    try {
        std::optional<OtherUser> other;
        if (const std::optional<std::string> bytes = ReadSettingsBytes(other)) {
            read = ParsePageSettings(*bytes);
        } else {
            read.Problems = {"belongs to another user (" + other->Name +
                             "), in a folder others may write; it was not read"};
            read.Defaulted = AllColorKeys();
        }
    } catch (const CatalogueError& error) {
        read.Problems = {std::string("could not be read (") + error.what() + ")"};
        read.Defaulted = AllColorKeys();
    }
    Color1 = read.Colors.Color1;
    Color2 = read.Colors.Color2;
    LinkColor = read.Colors.LinkColor;
    PageStyle = read.Style;
    if (read.Problems.empty()) return {};
    return "The settings file " + WorkingFolderName() + "/" + SettingsFile + " " + Enumerated(read.Problems, true) +
           DefaultsTail(read.Defaulted);
}

void SavePageSettings()
{
    const auto lock = LockForSave();
    WriteFileWhole(SettingsFile, FormatPageSettings({Color1, Color2, LinkColor}, PageStyle));
}

}  // namespace linkfold

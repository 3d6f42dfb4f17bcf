/*
 * Turns the words of the command line into fields of an Invocation, and holds the tables that say
 * which command takes which option. Each option is one constant whose Apply function passes the
 * value to a converter; the converter returns the typed value or throws UsageError. CommandSpecs
 * points to these constants, AllOptions gathers them from there, and OptionNamed searches that
 * list. Options are told apart by the address of their constant, not by name, so a copy of one
 * would not be recognised. RunCli parses before it enters the data folder, so a value refused here
 * stops the command before it has touched anything.
 */
#include "commandoptions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>

#include "clierror.h"
#include "linkcheck/checkhistory.h"

namespace linkfold::cli {
namespace {

std::string PaletteNames()
{
    std::string names;
    for (const PaletteColor& color : Palette) {
        if (!names.empty()) names += ", ";
        names += color.Name;
    }
    return names;
}

// Shared by the three colour options; option is only there to name the one at fault in the
// message, which also lists the whole palette.
TColor ColorValue(const char* option, const std::string& value)
{
    if (const auto color = PaletteColorNamed(value)) return *color;
    throw UsageError("Unknown colour \"" + value + "\" for " + option + "; the palette is: " + PaletteNames() + ".");
}

TPageStyle StyleValue(const std::string& value)
{
    if (const auto style = PageStyleNamed(value)) return *style;
    throw UsageError("--style needs classic or modern, not \"" + value + "\".");
}

// --timeout SECONDS: a positive number of seconds (fractions allowed), at most a day.
long TimeoutValue(const std::string& value)
{
    // Receives how many characters stod read. It stops quietly at the first one that does not fit,
    // so "2s" gives 2 with used 1 against a size of 2, and the comparison below refuses it.
    std::size_t used = 0;
    double seconds = 0;
    try {
        seconds = std::stod(value, &used);
    } catch (const std::exception&) {
        // Text that is no number and a number too large for the type both end here. A count of 0
        // cannot match the size of a non-empty value, so both get the same message as trailing
        // characters do.
        used = 0;
    }
    // Written as !(seconds > 0) because stod also reads "nan", which fails every comparison:
    // seconds <= 0 would let it through. An infinite value is caught by the upper bound.
    if (used != value.size() || !(seconds > 0) || seconds > 86400)
        throw UsageError("--timeout needs a number of seconds above 0 (at most 86400), not \"" + value + "\".");
    // Seconds become whole milliseconds: 1.5 gives 1500. A tiny value such as 0.0002 would round
    // to 0, so the result is raised to 1 and a timeout above 0 stays above 0.
    return std::max(1L, std::lround(seconds * 1000));
}

// --jobs N, --retries N: a whole number from low to high.
int WholeNumberValue(const char* option, const std::string& value, long low, long high)
{
    std::size_t used = 0;
    long number = 0;
    try {
        number = std::stol(value, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != value.size() || number < low || number > high)
        throw UsageError(std::string(option) + " needs a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not \"" + value + "\".");
    // The cast loses nothing as long as callers pass bounds that fit an int; those in use reach
    // 256 at most.
    return static_cast<int>(number);
}

std::vector<linkcheck::StatusRange> AcceptValue(const std::string& value)
{
    if (auto ranges = linkcheck::ParseStatusRanges(value)) return *ranges;
    throw UsageError("--accept needs status codes and ranges such as 200..299,403, not \"" + value + "\".");
}

// A pattern is refused here, not when the check has begun.
std::string PatternValue(const char* option, const std::string& value)
{
    try {
        // Compiled only to see whether it throws, then discarded. The Invocation carries the text,
        // so whoever matches with it has to compile it again, with the same grammar for this test
        // to hold.
        std::regex(value, std::regex::ECMAScript);
    } catch (const std::regex_error& error) {
        throw UsageError(std::string(option) + " needs a regular expression; \"" + value + "\" is none (" +
                         error.what() + ").");
    }
    return value;
}

long long SkipFineWithinValue(const std::string& value)
{
    if (const auto seconds = linkcheck::ParseDuration(value)) return *seconds;
    throw UsageError("--skip-fine-within needs a whole number above 0 and one unit, d, h or m (such as 7d, 12h or "
                     "30m), not \"" +
                     value + "\".");
}

// Read before the check, and named from where the caller stands.
std::string CaFileValue(const std::string& value)
{
    if (!std::ifstream(value, std::ios::binary))
        throw UsageError("--cacert names a file that cannot be read: \"" + value + "\".");
    // Made absolute now because InFolder changes the current folder after parsing; a relative name
    // kept as it is would then be looked up in the data folder.
    return std::filesystem::absolute(value).string();
}

// --archive-url URL: an http or https address of printable characters,
// to which the link's address is added as a query parameter.
std::string ArchiveUrlValue(const std::string& value)
{
    const bool web = value.rfind("http://", 0) == 0 || value.rfind("https://", 0) == 0;
    // Bytes from 0x80 up fail whether char is signed or not: as negative numbers they are not
    // above ' ', as positive ones they are not below 0x7f.
    const bool printable = std::all_of(value.begin(), value.end(), [](char c) { return c > ' ' && c < 0x7f; });
    // A '#' would begin the fragment, and a query parameter added behind it would never be sent to
    // the server.
    if (!web || !printable || value.find('#') != std::string::npos)
        throw UsageError("--archive-url needs an http:// or https:// address without spaces or '#', not \"" + value +
                         "\".");
    return value;
}

// --format NAME: one of the report formats, in any letter case.
ReportFormat FormatValue(const std::string& value)
{
    static const std::pair<const char*, ReportFormat> formats[] = {{"text", ReportFormat::Text},
                                                                   {"json", ReportFormat::Json},
                                                                   {"markdown", ReportFormat::Markdown},
                                                                   {"html", ReportFormat::Html}};
    std::string lower = value;
    // The cast to unsigned char is needed: tolower has undefined behaviour for negative values
    // other than EOF, which bytes above 0x7f are where char is signed.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [name, format] : formats)
        if (lower == name) return format;
    throw UsageError("--format needs one of text, json, markdown, html, not \"" + value + "\".");
}

constexpr OptionSpec DirOption{"--dir", true, [](Invocation& i, const std::string& v) { i.dir = v; }};
// Sets a field of its own and leaves the one of --format alone; nothing here settles which counts
// when both are given.
constexpr OptionSpec JsonOption{"--json", false, [](Invocation& i, const std::string&) { i.json = true; }};
constexpr OptionSpec Color1Option{"--color1", true,
                                  [](Invocation& i, const std::string& v) { i.color1 = ColorValue("--color1", v); }};
constexpr OptionSpec Color2Option{"--color2", true,
                                  [](Invocation& i, const std::string& v) { i.color2 = ColorValue("--color2", v); }};
constexpr OptionSpec LinkColorOption{
    "--link-color", true, [](Invocation& i, const std::string& v) { i.linkColor = ColorValue("--link-color", v); }};
constexpr OptionSpec StyleOption{"--style", true, [](Invocation& i, const std::string& v) { i.style = StyleValue(v); }};
constexpr OptionSpec TimeoutOption{"--timeout", true,
                                   [](Invocation& i, const std::string& v) { i.timeoutMs = TimeoutValue(v); }};
constexpr OptionSpec JobsOption{
    "--jobs", true, [](Invocation& i, const std::string& v) { i.jobs = WholeNumberValue("--jobs", v, 1, 256); }};
constexpr OptionSpec UpgradeOption{"--upgrade", false, [](Invocation& i, const std::string&) { i.upgrade = true; }};
constexpr OptionSpec RetriesOption{"--retries", true, [](Invocation& i, const std::string& v) {
                                       i.retries = WholeNumberValue("--retries", v, 0, 10);
                                   }};
constexpr OptionSpec AcceptOption{"--accept", true,
                                  [](Invocation& i, const std::string& v) { i.accept = AcceptValue(v); }};
// The closing true is Repeats. It goes with push_back: "--include a --include b" keeps both
// patterns in that order, whereas an option that assigns its field would keep only the last value.
constexpr OptionSpec IncludeOption{
    "--include", true, [](Invocation& i, const std::string& v) { i.include.push_back(PatternValue("--include", v)); },
    true};
constexpr OptionSpec ExcludeOption{
    "--exclude", true, [](Invocation& i, const std::string& v) { i.exclude.push_back(PatternValue("--exclude", v)); },
    true};
// The name is stored unchecked, since the catalogue has not been loaded while the command line is
// parsed.
constexpr OptionSpec CategoryOption{"--category", true,
                                    [](Invocation& i, const std::string& v) { i.categories.push_back(v); }, true};
constexpr OptionSpec InsecureOption{"--insecure", false, [](Invocation& i, const std::string&) { i.insecure = true; }};
constexpr OptionSpec FormatOption{"--format", true,
                                  [](Invocation& i, const std::string& v) { i.format = FormatValue(v); }};
constexpr OptionSpec StrictOption{"--strict", false, [](Invocation& i, const std::string&) { i.strict = true; }};
constexpr OptionSpec CaCertOption{"--cacert", true,
                                  [](Invocation& i, const std::string& v) { i.caFile = CaFileValue(v); }};
constexpr OptionSpec SuggestArchiveOption{"--suggest-archive", false,
                                          [](Invocation& i, const std::string&) { i.suggestArchive = true; }};
constexpr OptionSpec ArchiveUrlOption{"--archive-url", true,
                                      [](Invocation& i, const std::string& v) { i.archiveUrl = ArchiveUrlValue(v); }};
constexpr OptionSpec SkipFineWithinOption{
    "--skip-fine-within", true, [](Invocation& i, const std::string& v) { i.skipFineWithin = SkipFineWithinValue(v); }};

}  // namespace

// Stands outside the unnamed namespace because the header declares it extern; that earlier
// declaration gives the constexpr object external linkage. Its Apply is null, so a caller must
// test for this option before calling Apply.
constexpr OptionSpec VersionOption{"--version", false, nullptr};

const std::vector<const OptionSpec*>& GeneralOptions()
{
    static const std::vector<const OptionSpec*> options = {&DirOption, &VersionOption};
    return options;
}

const std::vector<CommandSpec>& CommandSpecs()
{
    // A new option has to be listed here or among the general ones, otherwise OptionNamed does not
    // find it. The order matters too, as AllOptions keeps it.
    static const std::vector<CommandSpec> commands = {
        {"build", Command::Build, FileUse::None, {&Color1Option, &Color2Option, &LinkColorOption, &StyleOption}},
        {"list", Command::List, FileUse::None, {&JsonOption}},
        {"import-bookmarks", Command::ImportBookmarks, FileUse::One, {}},
        {"export-bookmarks", Command::ExportBookmarks, FileUse::One, {}},
        {"check",
         Command::Check,
         FileUse::None,
         {&JsonOption, &TimeoutOption, &JobsOption, &UpgradeOption, &RetriesOption, &AcceptOption, &IncludeOption,
          &ExcludeOption, &CategoryOption, &InsecureOption, &CaCertOption, &FormatOption, &StrictOption,
          &SuggestArchiveOption, &ArchiveUrlOption, &SkipFineWithinOption}},
        {"help", Command::Help, FileUse::Ignored, {}},
    };
    return commands;
}

const std::vector<const OptionSpec*>& AllOptions()
{
    static const std::vector<const OptionSpec*> options = [] {
        std::vector<const OptionSpec*> all = GeneralOptions();
        for (const CommandSpec& command : CommandSpecs())
            for (const OptionSpec* option : command.Options)
                if (std::find(all.begin(), all.end(), option) == all.end()) all.push_back(option);
        return all;
    }();
    return options;
}

const OptionSpec* OptionNamed(std::string_view name)
{
    // Compares the text exactly, letter case and leading dashes included: "--Json" or "json" gives
    // nullptr.
    for (const OptionSpec* option : AllOptions())
        if (name == option->Name) return option;
    return nullptr;
}

bool Takes(const CommandSpec& command, const OptionSpec* option)
{
    const std::vector<const OptionSpec*>& general = GeneralOptions();
    // The general options are looked up first, which makes them valid for every command without a
    // place in its own list.
    return std::find(general.begin(), general.end(), option) != general.end() ||
           std::find(command.Options.begin(), command.Options.end(), option) != command.Options.end();
}

std::string BelongsElsewhere(const OptionSpec& option)
{
    // Not empty for an option out of AllOptions, since each of those is general or listed by a
    // command.
    std::vector<std::string> owners;
    for (const CommandSpec& command : CommandSpecs())
        if (Takes(command, &option)) owners.push_back(command.Name);
    std::string names;
    for (std::size_t i = 0; i < owners.size(); ++i)
        names += (i == 0 ? "" : i + 1 == owners.size() ? " and " : ", ") + owners[i];
    return std::string(option.Name) + " belongs to the " + (owners.size() == 1 ? "command " : "commands ") + names +
           " only.";
}

}  // namespace linkfold::cli

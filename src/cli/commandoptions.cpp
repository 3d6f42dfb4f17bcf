#include "commandoptions.h"

#include <algorithm>
#include <cctype>

#include "clierror.h"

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

TColor ColorValue(const char* option, const std::string& value)
{
    if (const auto color = PaletteColorNamed(value)) return *color;
    throw UsageError("Unknown colour \"" + value + "\" for " + option + "; the palette is: " + PaletteNames() + ".");
}

// --timeout SECONDS: a positive number of seconds (fractions allowed), at most a day.
long TimeoutValue(const std::string& value)
{
    std::size_t used = 0;
    double seconds = 0;
    try {
        seconds = std::stod(value, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != value.size() || !(seconds > 0) || seconds > 86400)
        throw UsageError("--timeout needs a number of seconds above 0 (at most 86400), not \"" + value + "\".");
    return std::max(1L, static_cast<long>(seconds * 1000 + 0.5));
}

// --jobs N: a whole number of connections, 1 to 256.
int JobsValue(const std::string& value)
{
    std::size_t used = 0;
    long jobs = 0;
    try {
        jobs = std::stol(value, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != value.size() || jobs < 1 || jobs > 256)
        throw UsageError("--jobs needs a whole number from 1 to 256, not \"" + value + "\".");
    return static_cast<int>(jobs);
}

constexpr OptionSpec DirOption{"--dir", true, [](Invocation& i, const std::string& v) { i.dir = v; }};
constexpr OptionSpec JsonOption{"--json", false, [](Invocation& i, const std::string&) { i.json = true; }};
constexpr OptionSpec Color1Option{"--color1", true, [](Invocation& i, const std::string& v) { i.color1 = ColorValue("--color1", v); }};
constexpr OptionSpec Color2Option{"--color2", true, [](Invocation& i, const std::string& v) { i.color2 = ColorValue("--color2", v); }};
constexpr OptionSpec LinkColorOption{"--link-color", true,
                                 [](Invocation& i, const std::string& v) { i.linkColor = ColorValue("--link-color", v); }};
constexpr OptionSpec TimeoutOption{"--timeout", true, [](Invocation& i, const std::string& v) { i.timeoutMs = TimeoutValue(v); }};
constexpr OptionSpec JobsOption{"--jobs", true, [](Invocation& i, const std::string& v) { i.jobs = JobsValue(v); }};
constexpr OptionSpec UpgradeOption{"--upgrade", false, [](Invocation& i, const std::string&) { i.upgrade = true; }};

} // namespace

constexpr OptionSpec VersionOption{"--version", false, nullptr};

const std::vector<const OptionSpec*>& GeneralOptions()
{
    static const std::vector<const OptionSpec*> options = {&DirOption, &VersionOption};
    return options;
}

const std::vector<CommandSpec>& CommandSpecs()
{
    static const std::vector<CommandSpec> commands = {
        {"build", Command::Build, FileUse::None, {&Color1Option, &Color2Option, &LinkColorOption}},
        {"list", Command::List, FileUse::None, {&JsonOption}},
        {"import-bookmarks", Command::ImportBookmarks, FileUse::One, {}},
        {"export-bookmarks", Command::ExportBookmarks, FileUse::One, {}},
        {"check", Command::Check, FileUse::None, {&JsonOption, &TimeoutOption, &JobsOption, &UpgradeOption}},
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
    for (const OptionSpec* option : AllOptions())
        if (name == option->Name) return option;
    return nullptr;
}

bool Takes(const CommandSpec& command, const OptionSpec* option)
{
    const std::vector<const OptionSpec*>& general = GeneralOptions();
    return std::find(general.begin(), general.end(), option) != general.end() ||
           std::find(command.Options.begin(), command.Options.end(), option) != command.Options.end();
}

std::string BelongsElsewhere(const OptionSpec& option)
{
    std::vector<std::string> owners;
    for (const CommandSpec& command : CommandSpecs())
        if (Takes(command, &option)) owners.push_back(command.Name);
    std::string names;
    for (std::size_t i = 0; i < owners.size(); ++i)
        names += (i == 0 ? "" : i + 1 == owners.size() ? " and " : ", ") + owners[i];
    return std::string(option.Name) + " belongs to the " + (owners.size() == 1 ? "command " : "commands ") + names +
           " only.";
}

} // namespace linkfold::cli

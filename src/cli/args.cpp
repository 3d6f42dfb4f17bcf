#include "args.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <string_view>

#include "clierror.h"

namespace linkfold::cli {
namespace {

constexpr const char* TryHelp = " Try linkfold-cli --help.";

struct CommandName {
    const char* Name;
    Command Which;
};
constexpr CommandName Commands[] = {
    {"build", Command::Build},
    {"list", Command::List},
    {"import-bookmarks", Command::ImportBookmarks},
    {"export-bookmarks", Command::ExportBookmarks},
    {"check", Command::Check},
    {"help", Command::Help},
};

constexpr const char* ValueOptions[] = {"--dir", "--color1", "--color2", "--link-color", "--timeout", "--jobs"};
constexpr const char* Flags[] = {"--json", "--version", "--upgrade"};

std::string PaletteNames()
{
    std::string names;
    for (const PaletteColor& color : Palette) {
        if (!names.empty()) names += ", ";
        names += color.Name;
    }
    return names;
}

// The colour of an option given on the command line, or nothing when it was not.
std::optional<TColor> ColorOption(const CLI::App& app, const char* option, const std::string& value)
{
    if (app.count(option) == 0) return std::nullopt;
    if (const auto color = PaletteColorNamed(value)) return *color;
    throw UsageError("Unknown colour \"" + value + "\" for " + option + "; the palette is: " +
                     PaletteNames() + ".");
}

// Whether the parser's message is about option: it names the option first,
// with or without its dashes.
bool StartsWithOption(std::string_view text, std::string_view option)
{
    for (const std::string_view name : {option, option.substr(2)})
        if (text.substr(0, name.size()) == name && text.size() > name.size() &&
            (text[name.size()] == ':' || text[name.size()] == ' '))
            return true;
    return false;
}

// The parser's own wording of a missing or unwanted value, said plainly for
// the options this program has; any other parse error as the parser says it.
UsageError PlainUsageError(const CLI::ParseError& error)
{
    const std::string message = error.what();
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        for (const char* option : ValueOptions)
            if (StartsWithOption(message, option)) return UsageError(std::string(option) + " needs a value.");
        for (const char* option : Flags)
            if (StartsWithOption(message, option)) return UsageError(std::string(option) + " takes no value.");
    }
    return UsageError(message + "." + TryHelp);
}

// "--name=" gives the parser no value at all and makes it take the next
// word instead; it is refused before the parser sees it.
void RefuseEmptyJoinedValues(const std::vector<std::string>& args)
{
    for (const std::string& word : args) {
        if (word == "--") return;
        for (const char* option : ValueOptions)
            if (word == std::string(option) + "=") throw UsageError(std::string(option) + " needs a value that is not empty.");
    }
}

// --timeout SECONDS: a positive number of seconds (fractions allowed), at most a day.
long TimeoutOption(const std::string& value)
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
int JobsOption(const std::string& value)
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

void Require(bool allowed, const char* option, const char* onlyFor)
{
    if (!allowed) throw UsageError(std::string(option) + " belongs to the command " + onlyFor + " only.");
}

} // namespace

Invocation ParseArguments(const std::vector<std::string>& args)
{
    RefuseEmptyJoinedValues(args);

    // Every option belongs to the program, so that it may stand before or
    // after the command; which command may have it is checked afterwards.
    // Words the parser cannot place are kept and named below.
    CLI::App app("linkfold-cli", "linkfold-cli");
    app.set_help_flag("-h,--help");
    app.allow_extras();
    app.fallthrough();
    app.require_subcommand(0, 1);
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

    std::string dir, color1, color2, linkColor, timeout, jobs;
    bool json = false;
    bool version = false;
    bool upgrade = false;
    app.add_option("--dir", dir);
    app.add_option("--color1", color1);
    app.add_option("--color2", color2);
    app.add_option("--link-color", linkColor);
    app.add_option("--timeout", timeout);
    app.add_option("--jobs", jobs);
    app.add_flag("--upgrade", upgrade)->disable_flag_override();
    app.add_flag("--json", json)->disable_flag_override();
    app.add_flag("--version", version)->disable_flag_override();

    struct Parsed {
        const CommandName* name;
        CLI::App* app;
        std::vector<std::string> files;
    };
    std::vector<Parsed> commands;
    commands.reserve(std::size(Commands));
    for (const CommandName& command : Commands) {
        commands.push_back({&command, app.add_subcommand(command.Name), {}});
        commands.back().app->add_option("FILE", commands.back().files);
    }

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    Invocation invocation;
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        invocation.command = Command::Help;
        return invocation;
    } catch (const CLI::ParseError& error) {
        throw PlainUsageError(error);
    }

    const Parsed* given = nullptr;
    for (const Parsed& command : commands)
        if (command.app->parsed()) given = &command;

    for (const std::string& word : app.remaining(true)) {
        if (word == "--") continue;  // kept by the parser where it ended the options
        if (word.size() > 1 && word[0] == '-')
            throw UsageError("Unknown option " + word.substr(0, word.find('=')) + "." + TryHelp);
        throw UsageError("Unknown command \"" + word + "\"." + TryHelp);
    }
    if (version) {
        invocation.command = Command::Version;
        return invocation;
    }
    if (!given) throw UsageError(std::string("No command given.") + TryHelp);
    invocation.command = given->name->Which;
    if (invocation.command == Command::Help) return invocation;

    const bool isBuild = invocation.command == Command::Build;
    const bool isCheck = invocation.command == Command::Check;
    if (!(invocation.command == Command::List || isCheck) && json)
        throw UsageError("--json belongs to the commands list and check only.");
    Require(isCheck || !upgrade, "--upgrade", "check");
    for (const char* option : {"--timeout", "--jobs"})
        Require(isCheck || app.count(option) == 0, option, "check");
    for (const char* option : {"--color1", "--color2", "--link-color"})
        Require(isBuild || app.count(option) == 0, option, "build");

    const std::pair<const char*, const std::string*> values[] = {
        {"--dir", &dir}, {"--color1", &color1}, {"--color2", &color2}, {"--link-color", &linkColor},
        {"--timeout", &timeout}, {"--jobs", &jobs}};
    for (const auto& [option, value] : values)
        if (app.count(option) > 0 && value->empty())
            throw UsageError(std::string(option) + " needs a value that is not empty.");
    invocation.dir = dir;
    invocation.json = json;
    invocation.upgrade = upgrade;
    if (app.count("--timeout") > 0) invocation.timeoutMs = TimeoutOption(timeout);
    if (app.count("--jobs") > 0) invocation.jobs = JobsOption(jobs);
    invocation.color1 = ColorOption(app, "--color1", color1);
    invocation.color2 = ColorOption(app, "--color2", color2);
    invocation.linkColor = ColorOption(app, "--link-color", linkColor);

    const std::string commandWord = given->name->Name;
    const std::vector<std::string>& files = given->files;
    const bool needsFile = invocation.command == Command::ImportBookmarks ||
                           invocation.command == Command::ExportBookmarks;
    if (needsFile) {
        if (files.empty()) throw UsageError(commandWord + " needs the name of a bookmarks file.");
        if (files.size() > 1)
            throw UsageError(commandWord + " takes one file, not " + std::to_string(files.size()) + ".");
        invocation.file = files.front();
        if (invocation.file.empty()) throw UsageError(commandWord + " needs a file name that is not empty.");
    } else if (!files.empty()) {
        throw UsageError(commandWord + " takes no file, but \"" + files.front() + "\" was given.");
    }
    return invocation;
}

} // namespace linkfold::cli

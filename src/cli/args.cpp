#include "args.h"

#include <CLI/CLI.hpp>

#include "clierror.h"
#include "commandoptions.h"

namespace linkfold::cli {
namespace {

constexpr const char* TryHelp = " Try linkfold-cli --help.";

// What the parser would take wrongly or word in its own way, refused in our
// words before it sees the command line: an option that needs a value as
// the last word, "--name=" with nothing behind it (the parser would take the
// next word instead), and a flag given a value ("--json=yes"). The word
// after an option that needs a value is its value, whatever it looks like.
void RefuseMissingValues(const std::vector<std::string>& args)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--") return;
        const std::size_t equals = word.find('=');
        const OptionSpec* option = OptionNamed(std::string_view(word).substr(0, equals));
        if (!option) continue;
        const std::string name = option->Name;
        if (!option->TakesValue) {
            if (equals != std::string::npos) throw UsageError(name + " takes no value.");
        } else if (equals != std::string::npos) {
            if (equals + 1 == word.size()) throw UsageError(name + " needs a value that is not empty.");
        } else if (i + 1 == args.size()) {
            throw UsageError(name + " needs a value.");
        } else {
            ++i;
        }
    }
}

} // namespace

Invocation ParseArguments(const std::vector<std::string>& args)
{
    RefuseMissingValues(args);

    // Every option belongs to the program, so that it may stand before or
    // after the command; which command may have it is checked afterwards.
    // Words the parser cannot place are kept and named below.
    CLI::App app("linkfold-cli", "linkfold-cli");
    app.set_help_flag("-h,--help");
    app.allow_extras();
    app.fallthrough();
    app.require_subcommand(0, 1);
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

    const std::vector<const OptionSpec*>& options = AllOptions();
    std::vector<std::string> values(options.size());
    std::vector<std::vector<std::string>> repeated(options.size());
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i]->Repeats)
            app.add_option(options[i]->Name, repeated[i])
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                ->allow_extra_args(false);
        else if (options[i]->TakesValue)
            app.add_option(options[i]->Name, values[i]);
        else
            app.add_flag(options[i]->Name)->disable_flag_override();
    }

    const std::vector<CommandSpec>& commands = CommandSpecs();
    std::vector<CLI::App*> commandApps;
    std::vector<std::vector<std::string>> files(commands.size());
    for (std::size_t c = 0; c < commands.size(); ++c) {
        commandApps.push_back(app.add_subcommand(commands[c].Name));
        commandApps.back()->add_option("FILE", files[c]);
    }

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    Invocation invocation;
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        invocation.command = Command::Help;
        return invocation;
    } catch (const CLI::ParseError& error) {
        throw UsageError(std::string(error.what()) + "." + TryHelp);
    }

    for (const std::string& word : app.remaining(true)) {
        if (word == "--") continue;  // kept by the parser where it ended the options
        if (word.size() > 1 && word[0] == '-')
            throw UsageError("Unknown option " + word.substr(0, word.find('=')) + "." + TryHelp);
        throw UsageError("Unknown command \"" + word + "\"." + TryHelp);
    }
    if (app.count(VersionOption.Name) > 0) {
        invocation.command = Command::Version;
        return invocation;
    }
    std::size_t chosen = commands.size();
    for (std::size_t c = 0; c < commands.size(); ++c)
        if (commandApps[c]->parsed()) chosen = c;
    if (chosen == commands.size()) throw UsageError(std::string("No command given.") + TryHelp);
    const CommandSpec& command = commands[chosen];
    invocation.command = command.Which;
    if (command.Files == FileUse::Ignored) return invocation;

    const auto given = [&](std::size_t i) { return app.count(options[i]->Name) > 0; };
    for (std::size_t i = 0; i < options.size(); ++i)
        if (given(i) && !Takes(command, options[i])) throw UsageError(BelongsElsewhere(*options[i]));
    const auto givenValues = [&](std::size_t i) {
        return options[i]->Repeats ? repeated[i] : std::vector<std::string>{values[i]};
    };
    for (std::size_t i = 0; i < options.size(); ++i)
        for (const std::string& value : given(i) && options[i]->TakesValue ? givenValues(i) : std::vector<std::string>())
            if (value.empty()) throw UsageError(std::string(options[i]->Name) + " needs a value that is not empty.");
    for (std::size_t i = 0; i < options.size(); ++i)
        if (given(i) && options[i]->Apply)
            for (const std::string& value : givenValues(i)) options[i]->Apply(invocation, value);

    const std::string commandWord = command.Name;
    const std::vector<std::string>& named = files[chosen];
    if (command.Files == FileUse::One) {
        if (named.empty()) throw UsageError(commandWord + " needs the name of a bookmarks file.");
        if (named.size() > 1)
            throw UsageError(commandWord + " takes one file, not " + std::to_string(named.size()) + ".");
        invocation.file = named.front();
        if (invocation.file.empty()) throw UsageError(commandWord + " needs a file name that is not empty.");
    } else if (!named.empty()) {
        throw UsageError(commandWord + " takes no file, but \"" + named.front() + "\" was given.");
    }
    return invocation;
}

} // namespace linkfold::cli

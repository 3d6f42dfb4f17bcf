#include "args.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <string_view>

#include "clierror.h"
#include "commandoptions.h"

namespace linkfold::cli {
namespace {

constexpr const char* TryHelp = " Try linkfold-cli --help.";

// For an error of CLI11's that none of ours stands for: its words are not
// ours to print.
UsageError Unreadable() { return UsageError(std::string("The command line cannot be read.") + TryHelp); }

// One of our options written "--name=" with nothing behind the '=', or nullptr.
const OptionSpec* EmptyJoined(const std::string& word)
{
    if (word.empty() || word.back() != '=') return nullptr;
    return OptionNamed(std::string_view(word).substr(0, word.size() - 1));
}

// The command line as CLI11 reads it. Every option belongs to the program,
// so that it may stand before or after the command; which command may have
// it is checked afterwards. An option that needs a value takes the word
// after it as its value, whatever it looks like; a flag takes none. Words
// CLI11 cannot place are kept, and "--", where it ended the options.
class CommandLine {
public:
    CommandLine()
    {
        app_.set_help_flag("-h,--help");
        app_.allow_extras();
        app_.fallthrough();
        app_.require_subcommand(0, 1);
        app_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        for (std::size_t i = 0; i < options_.size(); ++i) {
            const OptionSpec& option = *options_[i];
            if (option.Repeats)
                parsed_.push_back(app_.add_option(option.Name, repeated_[i])
                                      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                                      ->allow_extra_args(false));
            else if (option.TakesValue)
                parsed_.push_back(app_.add_option(option.Name, values_[i]));
            else
                parsed_.push_back(app_.add_flag(option.Name)->disable_flag_override());
        }
        for (std::size_t c = 0; c < commands_.size(); ++c) {
            commandApps_.push_back(app_.add_subcommand(commands_[c].Name));
            commandApps_.back()->add_option("FILE", files_[c]);
        }
    }
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // Reads the words after the program's name, given as main() has them.
    // Throws CLI11's errors, CLI::CallForHelp for "--help" included.
    void Read(const std::vector<std::string>& words)
    {
        std::vector<const char*> argv{"linkfold-cli"};
        for (const std::string& word : words) argv.push_back(word.c_str());
        app_.parse(static_cast<int>(argv.size()), argv.data());
    }

    // CLI11 stops at an option that still needs a value when the words have
    // ended, and at a flag given a value. Its error names the option in its
    // message only, so each option is tried against the messages CLI11 makes
    // for it.
    bool WaitsForValue(const CLI::ArgumentMismatch& error) const
    {
        for (const CLI::Option* option : parsed_)
            if (SameError(error, ValueMissing(*option))) return true;
        return false;
    }
    // The same in our words.
    [[noreturn]] void Refuse(const CLI::ArgumentMismatch& error) const
    {
        for (std::size_t i = 0; i < options_.size(); ++i) {
            const std::string name = options_[i]->Name;
            if (SameError(error, ValueMissing(*parsed_[i]))) throw UsageError(name + " needs a value.");
            // A flag given a value is named as it was written, without its dashes.
            for (const std::string& written : parsed_[i]->get_lnames())
                if (SameError(error, CLI::ArgumentMismatch::FlagOverride(written)))
                    throw UsageError(name + " takes no value.");
        }
        throw Unreadable();
    }

    // Whether "--" ended the options in the words read.
    bool EndedOptions() const
    {
        const std::vector<std::string> kept = app_.remaining(true);
        return std::find(kept.begin(), kept.end(), "--") != kept.end();
    }

    // What the words read ask for. Throws UsageError for what they ask wrongly.
    Invocation Asked() const;

private:
    static bool SameError(const CLI::Error& error, const CLI::Error& other)
    {
        return std::string_view(error.what()) == other.what();
    }
    static CLI::ArgumentMismatch ValueMissing(const CLI::Option& option)
    {
        return CLI::ArgumentMismatch::TypedAtLeast(option.get_name(), 1, option.get_type_name());
    }

    const std::vector<const OptionSpec*>& options_ = AllOptions();
    const std::vector<CommandSpec>& commands_ = CommandSpecs();
    CLI::App app_{"linkfold-cli", "linkfold-cli"};
    std::vector<CLI::Option*> parsed_;  // one for each of options_
    std::vector<std::string> values_ = std::vector<std::string>(options_.size());
    std::vector<std::vector<std::string>> repeated_ = std::vector<std::vector<std::string>>(options_.size());
    std::vector<CLI::App*> commandApps_;
    std::vector<std::vector<std::string>> files_ = std::vector<std::vector<std::string>>(commands_.size());
};

// "--name=" with nothing behind the '=' gives the option an empty value,
// which is refused. CLI11 reads such a word as the option alone, and takes
// the word after it as the value (a flag, nothing at all), so each one is
// looked at first, by CLI11 reading the words before it: where they leave
// an option waiting for its value, the word is that value; where "--" has
// ended the options, it is a file's name; otherwise it is the option. An
// error in the words before it is the first one.
void RefuseEmptyJoinedValues(const std::vector<std::string>& words)
{
    for (std::size_t i = 0; i < words.size(); ++i) {
        const OptionSpec* option = EmptyJoined(words[i]);
        if (!option) continue;
        CommandLine before;
        try {
            before.Read(std::vector<std::string>(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(i)));
        } catch (const CLI::ArgumentMismatch& error) {
            if (before.WaitsForValue(error)) continue;
            before.Refuse(error);
        } catch (const CLI::ParseError&) {
            // Found once every word is read ("--help" among them): the
            // words were read as they stand.
        }
        if (before.EndedOptions()) return;
        const std::string name = option->Name;
        throw UsageError(option->TakesValue ? name + " needs a value that is not empty." : name + " takes no value.");
    }
}

Invocation CommandLine::Asked() const
{
    for (const std::string& word : app_.remaining(true)) {
        if (word == "--") continue;
        if (word.size() > 1 && word[0] == '-')
            throw UsageError("Unknown option " + word.substr(0, word.find('=')) + "." + TryHelp);
        throw UsageError("Unknown command \"" + word + "\"." + TryHelp);
    }
    Invocation invocation;
    if (app_.count(VersionOption.Name) > 0) {
        invocation.command = Command::Version;
        return invocation;
    }
    std::size_t chosen = commands_.size();
    for (std::size_t c = 0; c < commands_.size(); ++c)
        if (commandApps_[c]->parsed()) chosen = c;
    if (chosen == commands_.size()) throw UsageError(std::string("No command given.") + TryHelp);
    const CommandSpec& command = commands_[chosen];
    invocation.command = command.Which;
    if (command.Files == FileUse::Ignored) return invocation;

    const auto given = [&](std::size_t i) { return app_.count(options_[i]->Name) > 0; };
    for (std::size_t i = 0; i < options_.size(); ++i)
        if (given(i) && !Takes(command, options_[i])) throw UsageError(BelongsElsewhere(*options_[i]));
    const auto givenValues = [&](std::size_t i) {
        return options_[i]->Repeats ? repeated_[i] : std::vector<std::string>{values_[i]};
    };
    for (std::size_t i = 0; i < options_.size(); ++i)
        for (const std::string& value :
             given(i) && options_[i]->TakesValue ? givenValues(i) : std::vector<std::string>())
            if (value.empty()) throw UsageError(std::string(options_[i]->Name) + " needs a value that is not empty.");
    for (std::size_t i = 0; i < options_.size(); ++i)
        if (given(i) && options_[i]->Apply)
            for (const std::string& value : givenValues(i)) options_[i]->Apply(invocation, value);

    const std::string commandWord = command.Name;
    const std::vector<std::string>& named = files_[chosen];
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

}  // namespace

Invocation ParseArguments(const std::vector<std::string>& args)
{
    RefuseEmptyJoinedValues(args);
    CommandLine commandLine;
    try {
        commandLine.Read(args);
    } catch (const CLI::CallForHelp&) {
        Invocation help;
        help.command = Command::Help;
        return help;
    } catch (const CLI::ArgumentMismatch& error) {
        commandLine.Refuse(error);
    } catch (const CLI::ParseError&) {
        throw Unreadable();
    }
    return commandLine.Asked();
}

}  // namespace linkfold::cli

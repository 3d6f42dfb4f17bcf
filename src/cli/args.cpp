#include "args.h"

#include <cctype>
#include <string_view>

#include "clierror.h"

namespace linkfold::cli {
namespace {

struct CommandName {
    const char* Name;
    Command Which;
};
constexpr CommandName Commands[] = {
    {"build", Command::Build},
    {"list", Command::List},
    {"import-bookmarks", Command::ImportBookmarks},
    {"export-bookmarks", Command::ExportBookmarks},
    {"help", Command::Help},
};

std::string PaletteNames()
{
    std::string names;
    for (const PaletteColor& color : Palette) {
        if (!names.empty()) names += ", ";
        names += color.Name;
    }
    return names;
}

TColor ColorOption(const std::string& option, const std::string& value)
{
    if (const auto color = PaletteColorNamed(value)) return *color;
    throw UsageError("Unknown colour \"" + value + "\" for " + option + "; the palette is: " +
                     PaletteNames() + ".");
}

// The words of one invocation before they are checked against each other.
struct Words {
    std::optional<Command> command;
    std::string commandWord;
    std::vector<std::string> positional;
    std::vector<std::string> options;  // in the order given, for the checks
};

bool TakesValue(std::string_view option)
{
    return option == "--dir" || option == "--color1" || option == "--color2" || option == "--link-color";
}

void Require(bool allowed, const std::string& option, const char* onlyFor)
{
    if (!allowed) throw UsageError(option + " belongs to the command " + onlyFor + " only.");
}

} // namespace

std::optional<TColor> PaletteColorNamed(std::string name)
{
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const PaletteColor& color : Palette)
        if (name == color.Name) return color.Value;
    return std::nullopt;
}

Invocation ParseArguments(const std::vector<std::string>& args)
{
    Invocation invocation;
    Words words;
    bool optionsEnded = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (!optionsEnded && (word == "--help" || word == "-h")) {
            invocation.command = Command::Help;
            return invocation;
        }
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && word.size() > 1 && word[0] == '-') {
            const std::size_t equals = word.find('=');
            const std::string option = word.substr(0, equals);
            std::string value;
            if (option == "--json") {
                if (equals != std::string::npos) throw UsageError("--json takes no value.");
                invocation.json = true;
            } else if (TakesValue(option)) {
                if (equals != std::string::npos) {
                    value = word.substr(equals + 1);
                } else {
                    if (i + 1 >= args.size()) throw UsageError(option + " needs a value.");
                    value = args[++i];
                }
                if (value.empty()) throw UsageError(option + " needs a value that is not empty.");
                if (option == "--dir") invocation.dir = value;
                else if (option == "--color1") invocation.color1 = ColorOption(option, value);
                else if (option == "--color2") invocation.color2 = ColorOption(option, value);
                else invocation.linkColor = ColorOption(option, value);
            } else {
                throw UsageError("Unknown option " + option + ". Try linkfold-cli --help.");
            }
            words.options.push_back(option);
            continue;
        }
        if (!words.command) {
            for (const CommandName& command : Commands)
                if (word == command.Name) words.command = command.Which;
            if (!words.command)
                throw UsageError("Unknown command \"" + word + "\". Try linkfold-cli --help.");
            words.commandWord = word;
            continue;
        }
        words.positional.push_back(word);
    }

    if (!words.command) throw UsageError("No command given. Try linkfold-cli --help.");
    invocation.command = *words.command;
    if (invocation.command == Command::Help) return invocation;

    const bool isBuild = invocation.command == Command::Build;
    const bool isList = invocation.command == Command::List;
    for (const std::string& option : words.options) {
        if (option == "--json") Require(isList, option, "list");
        if (option == "--color1" || option == "--color2" || option == "--link-color")
            Require(isBuild, option, "build");
    }

    const bool needsFile = invocation.command == Command::ImportBookmarks ||
                           invocation.command == Command::ExportBookmarks;
    if (needsFile) {
        if (words.positional.empty())
            throw UsageError(words.commandWord + " needs the name of a bookmarks file.");
        if (words.positional.size() > 1)
            throw UsageError(words.commandWord + " takes one file, not " +
                             std::to_string(words.positional.size()) + ".");
        invocation.file = words.positional.front();
        if (invocation.file.empty()) throw UsageError(words.commandWord + " needs a file name that is not empty.");
    } else if (!words.positional.empty()) {
        throw UsageError(words.commandWord + " takes no file, but \"" + words.positional.front() +
                         "\" was given.");
    }
    return invocation;
}

} // namespace linkfold::cli

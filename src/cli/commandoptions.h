// Which options each command of linkfold-cli takes, what their values mean
// and the words for a value that is refused: the one place that declares
// them. The parser is set up from here, and checks against it which command
// may have which option.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "args.h"
#include "settings/colors.h"

namespace linkfold::cli {

struct OptionSpec {
    const char* Name;  // "--color1"
    bool TakesValue;   // otherwise a flag
    // Puts a given option into the invocation: value is what followed it
    // (never empty), or "" for a flag. Throws UsageError for a value it
    // cannot take. Null for --version, which the parser settles itself.
    void (*Apply)(Invocation& invocation, const std::string& value);
    bool Repeats = false;  // may be given more than once, each value applied in turn
};

enum class FileUse {
    None,     // a file named is refused
    One,      // exactly one file
    Ignored,  // help: whatever follows is its topic
};

struct CommandSpec {
    const char* Name;
    Command Which;
    FileUse Files;
    std::vector<const OptionSpec*> Options;  // besides the general ones
};

// --dir and --version, which every command may have.
const std::vector<const OptionSpec*>& GeneralOptions();
extern const OptionSpec VersionOption;

const std::vector<CommandSpec>& CommandSpecs();

// Every option once: the general ones, then those of the commands in order.
const std::vector<const OptionSpec*>& AllOptions();

// The option of that name, or nullptr.
const OptionSpec* OptionNamed(std::string_view name);

// Whether command may have option.
bool Takes(const CommandSpec& command, const OptionSpec* option);

// The palette colour of that name (any letter case), or nothing.
using linkfold::PaletteColorNamed;

// "--color1 belongs to the command build only." or, for an option of
// several commands, "--json belongs to the commands list and check only."
std::string BelongsElsewhere(const OptionSpec& option);

}  // namespace linkfold::cli

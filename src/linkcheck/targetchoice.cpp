/*
 * Narrows a list of targets to those that pass the category, include and exclude tests, keeping
 * their order. The patterns are compiled once, before the first target is looked at, so a bad one
 * throws before anything is chosen.
 */
#include "targetchoice.h"

#include <algorithm>
#include <regex>

namespace linkfold::linkcheck {
namespace {

std::vector<std::regex> Compiled(const std::vector<std::string>& patterns)
{
    std::vector<std::regex> compiled;
    compiled.reserve(patterns.size());
    for (const std::string& pattern : patterns) compiled.emplace_back(pattern, std::regex::ECMAScript);
    return compiled;
}

bool AnyFound(const std::vector<std::regex>& patterns, const std::string& text)
{
    // Searches anywhere in the text, so a pattern needs ^ or $ to be tied to an end. No patterns
    // gives false.
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::regex& pattern) { return std::regex_search(text, pattern); });
}

// Changes only a to z, whatever the locale; other bytes must match exactly.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool SameCategoryName(const std::string& a, const std::string& b)
{
    // Given both ends, std::equal finds names of different lengths unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

std::vector<CheckTarget> ChosenTargets(const std::vector<CheckTarget>& targets, const TargetChoice& choice)
{
    const std::vector<std::regex> include = Compiled(choice.Include);
    const std::vector<std::regex> exclude = Compiled(choice.Exclude);
    std::vector<CheckTarget> chosen;
    for (const CheckTarget& target : targets) {
        const bool inCategory =
            choice.Categories.empty() ||
            std::any_of(choice.Categories.begin(), choice.Categories.end(),
                        [&](const std::string& name) { return SameCategoryName(name, target.Category); });
        if (!inCategory) continue;
        // An empty Include needs its own test, as AnyFound would turn every target away.
        if (!include.empty() && !AnyFound(include, target.Url)) continue;
        if (AnyFound(exclude, target.Url)) continue;
        chosen.push_back(target);
    }
    return chosen;
}

}  // namespace linkfold::linkcheck

// Which of the catalogue's links a check takes, as the user narrows it:
// categories by name, addresses by patterns.
#pragma once

#include <string>
#include <vector>

#include "checktargets.h"

namespace linkfold::linkcheck {

struct TargetChoice {
    // Category names as shown, compared as the catalogue compares them
    // (a to z in either case); none: every category.
    std::vector<std::string> Categories;
    // Regular expressions (ECMAScript) searched for in the address the page
    // opens: a link is taken when it matches one of Include (or Include is
    // empty) and none of Exclude.
    std::vector<std::string> Include, Exclude;
};

// The targets the choice takes, in their order. A pattern that is no
// regular expression throws std::regex_error.
std::vector<CheckTarget> ChosenTargets(const std::vector<CheckTarget>& targets, const TargetChoice& choice);

// Whether the category name is one the choice names.
bool SameCategoryName(const std::string& a, const std::string& b);

}  // namespace linkfold::linkcheck

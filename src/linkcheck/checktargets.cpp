/*
 * Flattens the nested categories into one list of targets, each with its own copy of its
 * category's name.
 */
#include "checktargets.h"

namespace linkfold::linkcheck {

std::vector<CheckTarget> CheckTargets(const std::vector<ReadableCategory>& categories)
{
    std::vector<CheckTarget> targets;
    // Targets are filled by position, so the values must keep the order of CheckTarget's fields; a
    // category without links adds nothing.
    for (const ReadableCategory& category : categories)
        for (const ReadableLink& link : category.Links)
            targets.push_back({category.Name, link.Name, link.Address, link.Url, link.Slot});
    return targets;
}

}  // namespace linkfold::linkcheck

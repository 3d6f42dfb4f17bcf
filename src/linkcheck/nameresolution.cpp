/*
 * Keeps one process-wide set of name rules and the resolver built from it; setting rules replaces
 * both, and the getters return references into that shared state.
 */
#include "nameresolution.h"

namespace linkfold::linkcheck {
namespace {

struct Seam {
    NameRules Rules;
    NameResolver Resolver;
};

Seam& TheSeam()
{
    static Seam seam;
    return seam;
}

}  // namespace

bool RuleCovers(const std::string& name, const std::string& host)
{
    if (name == "*") return true;
    if (name.rfind("*.", 0) == 0) {
        // For "*.test" the suffix has 5 characters: "a.test" is covered, but "test" and ".test"
        // are not.
        const std::size_t suffix = name.size() - 1;  // ".test"
        return host.size() > suffix && host.compare(host.size() - suffix, suffix, name, 1, suffix) == 0;
    }
    return name == host;
}

void SetNameResolution(NameRules rules)
{
    Seam& seam = TheSeam();
    seam.Rules = std::move(rules);
    seam.Resolver = nullptr;
    if (seam.Rules.empty()) return;
    // The resolver owns a copy of the rules, so copies of it outlast a later change.
    seam.Resolver = [rules = seam.Rules](const std::string& host) {
        for (const NameRule& rule : rules)
            if (RuleCovers(rule.Name, host)) return rule.To;
        return Resolution{};
    };
}

const NameRules& CurrentNameRules() { return TheSeam().Rules; }

const NameResolver& CurrentNameResolution() { return TheSeam().Resolver; }

}  // namespace linkfold::linkcheck

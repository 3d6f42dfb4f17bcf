#include "nameresolution.h"

namespace linkfold::linkcheck {
namespace {

NameResolver& Resolver()
{
    static NameResolver resolver;
    return resolver;
}

} // namespace

void SetNameResolution(NameResolver resolver) { Resolver() = std::move(resolver); }

const NameResolver& CurrentNameResolution() { return Resolver(); }

} // namespace linkfold::linkcheck

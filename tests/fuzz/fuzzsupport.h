// Shared by the fuzz targets: a private working folder and a hard stop on a
// broken property.
#pragma once

#include <string>

namespace linkfold::fuzz {

// Moves into a fresh folder (in memory where the system offers one) once.
void EnterScratchFolder();

// Prints what broke and aborts, so libFuzzer keeps the input.
[[noreturn]] void Broken(const std::string& what);

}  // namespace linkfold::fuzz

// The maker's contact address, fixed when the program is built.
#pragma once

#ifndef LINKFOLD_CONTACT_ADDRESS
#define LINKFOLD_CONTACT_ADDRESS "linkfold@example.org"
#endif

namespace linkfold {

inline constexpr const char* ContactAddress = LINKFOLD_CONTACT_ADDRESS;

}  // namespace linkfold

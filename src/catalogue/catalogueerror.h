// The one error type of the catalogue store's file work.
#pragma once

#include <stdexcept>
#include <string>

namespace linkfold {

// Carries the system's description of a failed file step, with the file's
// name, e.g. "Cannot open category.dat: Permission denied". The store never
// shows anything; the window reports the message.
class CatalogueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace linkfold

// The application title: the main window's caption and the caption of the
// plain message box and of the error report box.
#pragma once

namespace linkfold {

inline constexpr const char* ApplicationTitle = "Linkfold";

}  // namespace linkfold

// Every handler of every window runs behind Guarded: an error that ends a
// command is reported in the error report box and goes no further, so no
// exception ever reaches Qt's event loop.
#pragma once

#include <QString>
#include <functional>
#include <string_view>

namespace linkfold {

// The report of an error message: a full stop is added when the message's
// last byte sorts after "." (letters, digits), as a sentence needs one.
QString ErrorReportText(std::string_view message);

// Runs handler; a CatalogueError, any std::exception or anything else thrown
// is reported with ShowErrorReport. Returns false when the handler failed.
bool Guarded(const std::function<void()>& handler) noexcept;

}  // namespace linkfold

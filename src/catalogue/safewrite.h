// Writing files whole or not at all. A single file (the page, the listing,
// an export) goes to a temporary file beside it that is renamed into place
// (writewhole.h). The data files are replaced together: both new files are
// written and flushed, a commit record names what replaces what, and only
// then are they renamed (savetogether.h, commitrecord.h). A reader finishes
// a save that a crash interrupted, and reads the files of one save only
// (onesaveread.h), so the data files are always both old or both new. What
// an ended process left on the way is swept away (leftovers.h).
#pragma once

#include "catalogueerror.h"
#include "datafolder.h"
#include "fileio.h"
#include "leftovers.h"
#include "onesaveread.h"
#include "savetogether.h"
#include "writewhole.h"

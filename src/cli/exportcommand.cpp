// export-bookmarks FILE: the catalogue as a bookmarks file for any browser,
// or on standard output for FILE "-".
#include <ostream>

#include "bookmarks/bookmarkexport.h"
#include "catalogue/readablecatalogue.h"
#include "catalogue/safewrite.h"
#include "clierror.h"
#include "commands.h"
#include "session.h"

namespace linkfold::cli {

int RunExportBookmarks(const Invocation& invocation, std::ostream& out, std::ostream& err)
{
    LoadCatalogue();
    WarnIfNotLoadedWhole(err);
    // The links in the order the page shows them, so that an import of the
    // file gives the same page again.
    const std::vector<ReadableCategory> categories = ReadableCatalogue(LinkOrder::AsPage);
    const std::string text = bookmarks::BookmarkFileText(categories);

    // Standard output holds the file alone, written as it is: WriteFileWhole
    // replaces only regular files.
    const bool toStandardOutput = invocation.file == StandardStreamName;
    if (toStandardOutput) {
        out << text;
        out.flush();
        if (!out) throw CommandError("Cannot write the bookmarks to standard output.");
    } else {
        WriteFileWhole(invocation.file, text);
    }

    // The summary goes with the other reports, wherever the file went.
    std::size_t links = 0;
    for (const ReadableCategory& category : categories) links += category.Links.size();
    err << "Wrote " << links << (links == 1 ? " link" : " links") << " in " << categories.size()
        << (categories.size() == 1 ? " folder" : " folders") << " to "
        << (toStandardOutput ? std::string("standard output") : invocation.file) << ".\n";
    return ExitOk;
}

}  // namespace linkfold::cli

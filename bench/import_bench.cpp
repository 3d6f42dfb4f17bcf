// How long import-bookmarks takes to read a large browser export and add its
// links to the catalogue, next to gumbo, a full HTML parser, only parsing the
// same bytes. The import should stay within 1.3 times that parse.
//
// The file (about 2.5 MB: 4,800 links in 60 folders, each link with the
// dates and an inline icon, as browsers export them) is made here. The two
// are timed in turn, in alternating order, and the medians compared.
#include <benchmark/benchmark.h>

#include <gumbo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "benchstats.h"
#include "bookmarks/bookmarkfile.h"
#include "bookmarks/bookmarkimport.h"
#include "catalogue/tables.h"

namespace {

using namespace linkfold;

std::string LargeExport()
{
    std::string icon = "data:image/png;base64,";
    for (int i = 0; icon.size() < 360; ++i) icon += "iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/9h"[i % 44];
    std::string file = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                       "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                       "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n";
    for (int folder = 0; folder < 60; ++folder) {
        file += "    <DT><H3 ADD_DATE=\"1700000000\" LAST_MODIFIED=\"1700000001\">Folder " + std::to_string(folder) +
                " &amp; caf\xC3\xA9</H3>\n    <DL><p>\n";
        for (int link = 0; link < 80; ++link) {
            const std::string n = std::to_string(folder * 80 + link);
            file += "        <DT><A HREF=\"" + std::string(link % 2 ? "https" : "http") + "://www.example" + n +
                    ".org/articles/" + n + "?ref=bookmarks&amp;lang=en\" ADD_DATE=\"1700000000\" "
                    "LAST_MODIFIED=\"1700000001\" ICON=\"" + icon + "\">Article " + n +
                    " \xE2\x80\x93 a page worth keeping</A>\n";
        }
        file += "    </DL><p>\n";
    }
    file += "</DL><p>\n";
    return file;
}

class NullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// What import-bookmarks does between reading the file and saving: read the
// bookmarks and add them to an empty catalogue.
int Import(const std::string& bytes)
{
    ResetCatalogue();
    NullBuffer sink;
    std::ostream err(&sink);
    const bookmarks::BookmarkFile file = bookmarks::ParseBookmarkFile(bytes, "bench.html");
    return bookmarks::ImportBookmarks(file, err).LinksAdded + int(file.Links.size());
}

bool GumboParse(const std::string& bytes)
{
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    GumboOutput* output = gumbo_parse_with_options(&options, bytes.data(), bytes.size());
    const bool parsed = output && output->root;
    gumbo_destroy_output(&options, output);
    return parsed;
}

const std::string& File()
{
    static const std::string file = LargeExport();
    return file;
}

void BM_Import(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(Import(File()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(File().size()));
}

void BM_GumboParse(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(GumboParse(File()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(File().size()));
}

double ImportMicroseconds = 0;
double ParseMicroseconds = 0;

// One import and one parse per iteration, the order swapped every time.
void BM_ImportAgainstGumboParse(benchmark::State& state)
{
    std::vector<double> imports, parses;
    const auto timed = [](auto&& step) { return bench::Elapsed<std::micro>(step); };
    bool importFirst = true;
    for (auto _ : state) {
        const auto import = [&] { imports.push_back(timed([] { benchmark::DoNotOptimize(Import(File())); })); };
        const auto parse = [&] { parses.push_back(timed([] { benchmark::DoNotOptimize(GumboParse(File())); })); };
        if (importFirst) {
            import();
            parse();
        } else {
            parse();
            import();
        }
        importFirst = !importFirst;
    }
    ImportMicroseconds = bench::Median(imports);
    ParseMicroseconds = bench::Median(parses);
    state.counters["import_us"] = ImportMicroseconds;
    state.counters["gumbo_us"] = ParseMicroseconds;
    state.counters["import/gumbo"] = ImportMicroseconds / ParseMicroseconds;
}

BENCHMARK(BM_Import)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GumboParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImportAgainstGumboParse)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        ResetCatalogue();
        NullBuffer sink;
        std::ostream err(&sink);
        const bookmarks::BookmarkFile file = bookmarks::ParseBookmarkFile(File(), "bench.html");
        std::printf("bookmarks file: %zu bytes, %zu links in %zu folders\n", File().size(), file.Links.size(),
                    file.Folders.size());
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (ParseMicroseconds > 0)
        std::printf("import %.0f us, gumbo parse %.0f us (medians of alternating runs): "
                    "import / parse = %.2f (goal <= 1.3)\n",
                    ImportMicroseconds, ParseMicroseconds, ImportMicroseconds / ParseMicroseconds);
    return 0;
}

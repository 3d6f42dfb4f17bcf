// Writes the seed corpora of the fuzz targets from the unit tests' record
// fixtures: whole files, short files, fragments, odd lengths and IDs.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "core/recordbytes.h"
#include "recoverybody.h"

using namespace linkfold::test;
namespace fs = std::filesystem;

namespace {

// The data-file target reads a two-byte split, then category bytes, then entry bytes.
std::string DataFilesInput(const std::string& categories, const std::string& entries)
{
    const std::size_t split = categories.size();
    return std::string{char(split & 0xFF), char(split >> 8)} + categories + entries;
}

void Put(const fs::path& folder, const std::string& name, const std::string& bytes)
{
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    const fs::path root = argv[1];
    const fs::path files = root / "fuzz_datafiles", page = root / "fuzz_menupage", recovery = root / "fuzz_recovery";
    fs::create_directories(files);
    fs::create_directories(page);
    fs::create_directories(recovery);
    fs::create_directories(root / "fuzz_bookmarks");  // seeded from the command-line tests' files
    const fs::path helper = root / "fuzz_helperprotocol", history = root / "fuzz_checkhistory",
                   archive = root / "fuzz_archiveanswer", settings = root / "fuzz_pagesettings";
    for (const fs::path& folder : {helper, history, archive, settings}) fs::create_directories(folder);
    const fs::path addresses = root / "fuzz_webaddress";
    fs::create_directories(addresses);

    const std::string cats = CategoryBytes(7, "News", 'x', 'y') + CategoryBytes(-3, "Tools") +
                             CategoryBytes(7, "Twin") + CategoryBytes(9, "Long", 0, 0, 200);
    const std::string ents = EntryBytes(7, "Paper", "example.com/a?b=1") + EntryBytes(99, "Orphan", "o") +
                             EntryBytes(-3, "<b>&\"", "x\"><script>", 'q', 80);
    Put(files, "whole", DataFilesInput(cats, ents));
    Put(files, "fragment", DataFilesInput(cats.substr(0, 100), ents.substr(0, 400)));
    Put(files, "empty", DataFilesInput("", ""));
    std::string many;
    for (int i = 0; i < 22; ++i) many += CategoryBytes(i, "C" + std::to_string(i));
    Put(files, "overfull", DataFilesInput(many, ents));

    // The page target reads its catalogue from a byte stream; plain records
    // with markup characters make good starting points.
    Put(page, "records", cats + ents);
    const char markup[] = "\x05\x03<a href=\"x\">&amp;</a>\x10\x05\x02<TD>\"'&lt;";
    Put(page, "markup", std::string(markup, sizeof markup - 1));

    // Record bodies over the recovery target's data files: a run that renamed
    // a category, added one (ID 12) with a link, and kept the orphan; the
    // same with the new ID twice, with a link in a category it lacks, with
    // an ID the files do not hold, emptied, and at the highest change count.
    const std::string news = CategoryBytes(7, "News"), art = CategoryBytes(3, "Art"), twin = CategoryBytes(3, "Twin");
    const std::string fresh = CategoryBytes(12, "Fresh");
    const std::string museum = EntryBytes(3, "museum", "museum.example"), orphan = EntryBytes(9, "orphan", "o.example");
    const std::string added = EntryBytes(12, "added", "added.example/?q=1");
    using linkfold::fuzz::RecoveryBody;
    Put(recovery, "run", RecoveryBody(3, 12, {news, art, twin, fresh}, {museum, added, orphan}));
    Put(recovery, "twice", RecoveryBody(4, 12, {news, fresh, art, fresh}, {museum, added}));
    Put(recovery, "missing", RecoveryBody(2, 12, {news, art}, {added}));
    Put(recovery, "unknown", RecoveryBody(1, 9, {CategoryBytes(-1, "Below"), news}, {}));
    Put(recovery, "emptied", RecoveryBody(5, 9, {}, {}));
    Put(recovery, "most", RecoveryBody(std::numeric_limits<std::int32_t>::max(), 12, {news, fresh}, {added}));

    // The helper's messages and a request to it, as they travel.
    Put(helper, "checked",
        R"({"checked":1,"https_upgrade":"https://example.org/a","outcome":{"accepted":false,)"
        R"("archive":{"asked":true,"at":"2020-01-02","note":"","url":"https://web.example/2020/http://example.org/"},)"
        R"("certificates_checked":true,"detail":"","failure":"none","final_url":"http://example.org/b",)"
        R"("first_status":301,"first_target":"http://example.org/b","get_status":404,"method":"GET",)"
        R"("permanent":true,"reason":"Not Found","redirects":1,"refusal":"none","retry_after":-1,"status":404,)"
        R"("tries":2}})");
    Put(helper, "bytes", R"({"failed":{"hex":"ff00e9"}})");
    Put(helper, "end", R"({"end":true})");
    Put(helper, "working", R"({"working":true})");
    Put(helper, "request",
        R"({"limits":{"accept":[[200,299]],"archive_url":"","backoff_ms":1000,"ca_file":"","insecure":false,)"
        R"("jobs":16,"max_redirects":10,"per_host":2,"retries":1,"timeout_ms":10000,"user_agent":"x"},)"
        R"("names":[{"address":"127.0.0.1","how":"address","name":"a.example","ports":{"80":"8080"}}],)"
        R"("protocol":3,"urls":["http://a.example/",{"hex":"ff"}]})");

    Put(history, "records",
        "linkfold-checks 1\n2026-12-01T09:30:00Z - 0 http://example.org/\n"
        "- 2026-11-02T00:00:00Z 3 https://example.org/x?y=1\n");
    Put(history, "empty", "linkfold-checks 1\n");

    Put(archive, "copy",
        R"({"archived_snapshots":{"closest":{"available":true,"status":"200","timestamp":"20200102030405",)"
        R"("url":"http://web.example/web/20200102030405/http://example.org/"}}})");
    Put(archive, "none", R"({"archived_snapshots":{}})");

    Put(settings, "whole", "[Linkfold]\nversion=1\ncolor1=navy\ncolor2=white\nlinkcolor=red\npage-style=modern\n");
    Put(settings, "odd", "[Linkfold]\r\ncolor1 = pink\npage-style=fancy\nversion=9\n[Other]\ncolor2=blue\n");
    // Addresses in the forms the web address target converts between: a host
    // in another script, raw and percent-encoded, in IDNA form, an IP literal,
    // escapes of ASCII and of no whole character, none at all.
    Put(addresses, "iri", "https://\xE6\x97\xA5\xE6\x9C\xAC.example/\xE3\x83\x91?q=\xC3\xBC#\xC3\xA9");
    Put(addresses, "encoded", "http://u:p@%E6%97%A5.example:81/%E3%83%91%2F%25%E2%80%AE%E3%83");
    Put(addresses, "idna", "http://www.xn--wgv71a119e.example/xn--a.x/");
    Put(addresses, "literal", "http://[::1]:8080/%C3%A9");
    Put(addresses, "nohost", "/%C3%A9%20%E3%83?%EE%80%80");
    return 0;
}

// What import-bookmarks costs for bookmarks files of every structure, next to
// a normal browser export of about the same size: the time per byte against
// the export's (goal: at most 3 times), and the peak memory against the
// file's size (goal: under twice).
//
// The benchmark writes one file of each structure, then lets the real
// linkfold-cli import each into an empty data folder, as a child process, the
// structures taking turns round after round. Each child's CPU time (user and
// system) and peak resident memory come from wait4(), so the figures are the
// whole program's, reading the file included, and hold on a loaded machine.
// The peak is also given less the peak of importing a file of a few links
// (the program itself). Medians over the rounds.
//
//   import_bench [MEBIBYTES] [ROUNDS] [PROGRAM]
//
// 32 MiB files and 7 rounds unless given; PROGRAM is another linkfold-cli to
// measure (an earlier build, say) instead of the one built beside it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "benchstats.h"
#include "guardedmain.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using linkfold::bench::Highest;
using linkfold::bench::Lowest;
using linkfold::bench::Median;

constexpr const char* Header = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                               "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                               "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n";

// Repeats piece(i) for i = 0, 1, ... until the file holds at least bytes.
std::string Grown(std::size_t bytes, const std::function<std::string(long)>& piece, const char* end = "</DL><p>\n")
{
    std::string file = Header;
    file.reserve(bytes + 65536);
    for (long i = 0; file.size() < bytes; ++i) file += piece(i);
    return file + end;
}

// As browsers export: folders of 80 links, each link with its dates and an
// inline icon.
std::string NormalExport(std::size_t bytes)
{
    std::string icon = "data:image/png;base64,";
    for (int i = 0; icon.size() < 360; ++i) icon += "iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/9h"[i % 44];
    return Grown(bytes, [&](long folder) {
        std::string text = "    <DT><H3 ADD_DATE=\"1700000000\" LAST_MODIFIED=\"1700000001\">Folder " +
                           std::to_string(folder) + " &amp; caf\xC3\xA9</H3>\n    <DL><p>\n";
        for (int link = 0; link < 80; ++link) {
            const std::string n = std::to_string(folder * 80 + link);
            text.append("        <DT><A HREF=\"")
                .append(link % 2 ? "https" : "http")
                .append("://www.example")
                .append(n)
                .append(".org/articles/")
                .append(n)
                .append("?ref=bookmarks&amp;lang=en\" ADD_DATE=\"1700000000\" "
                        "LAST_MODIFIED=\"1700000001\" ICON=\"")
                .append(icon)
                .append("\">Article ")
                .append(n)
                .append(" \xE2\x80\x93 a page worth keeping</A>\n");
        }
        return text + "    </DL><p>\n";
    });
}

// Links without an address, each skipped with a reason.
std::string BareLinks(std::size_t bytes)
{
    return Grown(bytes, [](long) { return std::string("<a>\n"); });
}

std::string EmptyFolders(std::size_t bytes)
{
    return Grown(bytes, [](long) { return std::string("<DT><H3>F</H3><DL><p></DL><p>\n"); });
}

// Folders nested 999 deep in the outer list (as deep as is read), a link at
// the bottom of each.
std::string DeepFolders(std::size_t bytes)
{
    std::string down, up;
    for (int level = 0; level < 999; ++level) {
        down += "<DT><H3>F</H3><DL><p>";
        up += "</DL><p>";
    }
    return Grown(bytes, [&](long i) {
        return down + "<DT><A HREF=\"http://deep.example/" + std::to_string(i) + "\">D</A>" + up + "\n";
    });
}

// Many small folders of one link each, every one a candidate for a category.
std::string SmallFolders(std::size_t bytes)
{
    return Grown(bytes, [](long i) {
        const std::string n = std::to_string(i);
        return "<DT><H3>Folder " + n + "</H3>\n<DL><p>\n<DT><A HREF=\"http://f" + n + ".example/\">L</A>\n</DL><p>\n";
    });
}

struct Structure {
    const char* Name = "";
    std::string Path;
    std::size_t Bytes = 0;
    std::vector<double> NanosecondsPerByte;
    std::vector<double> PeakBytes;
    std::size_t ErrorBytes = 0;
};

struct Run {
    double CpuSeconds;
    double PeakBytes;
    int Status;
};

// One import by the real program into an empty data folder; what it says on
// standard error goes to errorFile.
Run Import(const std::string& program, const fs::path& work, const std::string& file, const fs::path& errorFile)
{
    const fs::path data = work / "data";
    fs::remove_all(data);
    fs::create_directory(data);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string dir = data.string();
    std::vector<std::string> words = {program, "--dir", dir, "import-bookmarks", file};
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + program);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child) throw std::runtime_error("wait4 failed");
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), double(usage.ru_maxrss) * 1024.0,
            WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The structures in the order they are written and reported.
constexpr std::pair<const char*, std::string (*)(std::size_t)> Makers[] = {{"normal export", NormalExport},
                                                                           {"bare <a> links", BareLinks},
                                                                           {"empty folders", EmptyFolders},
                                                                           {"deep folders", DeepFolders},
                                                                           {"small folders", SmallFolders}};

fs::path StructureFile(const fs::path& work, std::size_t s)
{
    return work / ("structure" + std::to_string(s) + ".html");
}

int Measure(const std::string& program, const fs::path& work, int rounds)
{
    std::vector<Structure> structures;
    for (const auto& [name, make] : Makers) {
        Structure structure;
        structure.Name = name;
        structure.Path = StructureFile(work, structures.size()).string();
        structure.Bytes = fs::file_size(structure.Path);
        structures.push_back(std::move(structure));
    }
    const fs::path small = work / "small.html";
    const fs::path errors = work / "errors.txt";

    std::vector<double> baselines;
    for (int round = 0; round < rounds; ++round) {
        baselines.push_back(Import(program, work, small.string(), errors).PeakBytes);
        for (std::size_t i = 0; i < structures.size(); ++i) {
            // Each round starts with another structure.
            Structure& structure = structures[(i + std::size_t(round)) % structures.size()];
            const Run run = Import(program, work, structure.Path, errors);
            if (run.Status != 0 && run.Status != 1) {
                std::fprintf(stderr, "%s: import-bookmarks ended with status %d\n", structure.Name, run.Status);
                return 1;
            }
            structure.NanosecondsPerByte.push_back(run.CpuSeconds * 1e9 / double(structure.Bytes));
            structure.PeakBytes.push_back(run.PeakBytes);
            structure.ErrorBytes = fs::file_size(errors);
        }
    }

    const double baseline = Median(baselines);
    const double normal = Median(structures.front().NanosecondsPerByte);
    std::printf("%s, %d rounds; the program alone (a file of 80 links) peaks at %.1f MiB\n", program.c_str(), rounds,
                baseline / 1048576);
    // On a loaded machine the fastest run of each is the one least disturbed.
    const double normalBest = Lowest(structures.front().NanosecondsPerByte);
    std::printf("%-15s %6s %8s %9s %12s %7s %9s %10s %10s %7s\n", "structure", "MiB", "ns/byte", "/ normal", "(runs)",
                "best /", "peak MiB", "peak/size", "less prog", "stderr");
    for (const Structure& s : structures) {
        const double perByte = Median(s.NanosecondsPerByte);
        const double peak = Median(s.PeakBytes);
        std::printf("%-15s %6.1f %8.2f %9.2f %5.2f..%-5.2f %7.2f %9.1f %10.2f %10.2f %7zu\n", s.Name,
                    double(s.Bytes) / 1048576, perByte, perByte / normal, Lowest(s.NanosecondsPerByte) / normal,
                    Highest(s.NanosecondsPerByte) / normal, Lowest(s.NanosecondsPerByte) / normalBest, peak / 1048576,
                    peak / double(s.Bytes), (peak - baseline) / double(s.Bytes), s.ErrorBytes);
    }
    std::printf("ns/byte: CPU time (user and system) per byte, median; / normal: against the normal export's "
                "median, lowest and highest run; best /: fastest against fastest\n");
    std::printf("goals: time per byte at most 3 times a normal export's; peak memory under twice the file's size\n");
    return 0;
}

int Run(int argc, char** argv)
{
    // Second stage: a fresh process image whose own peak stays small, since
    // a child inherits the peak of the process it was started from.
    if (argc == 5 && std::string(argv[1]) == "--measure") {
        const fs::path work = argv[2];
        const int status = Measure(argv[4], work, std::atoi(argv[3]));
        fs::remove_all(work);
        return status;
    }
    const std::size_t mebibytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 32;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    std::string program = argc > 3 ? argv[3] : LINKFOLD_CLI_PROGRAM;
    if (mebibytes == 0 || rounds < 1) {
        std::fprintf(stderr, "usage: import_bench [MEBIBYTES] [ROUNDS] [PROGRAM]\n");
        return 2;
    }
    char pattern[] = "/tmp/import_bench.XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const fs::path work = pattern;
    for (std::size_t s = 0; s < std::size(Makers); ++s)
        std::ofstream(StructureFile(work, s), std::ios::binary) << Makers[s].second(mebibytes << 20);
    std::ofstream(work / "small.html", std::ios::binary) << NormalExport(1);

    const std::string roundsText = std::to_string(rounds);
    char* measure[] = {argv[0],        const_cast<char*>("--measure"),
                       pattern,        const_cast<char*>(roundsText.c_str()),
                       program.data(), nullptr};
    ::execv("/proc/self/exe", measure);
    std::perror("import_bench: cannot start its second stage");
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    return linkfold::bench::GuardedMain("import_bench", [&] { return Run(argc, argv); });
}

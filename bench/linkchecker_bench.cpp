// linkfold-cli check against linkchecker (the Debian package) on one
// loopback site of the cases a check meets (sitecases.h): what each says of
// every case, and the time each takes for the whole site, in one run.
//
//   linkchecker_bench [COPIES] [benchmark options]
//
// The site holds each case COPIES times (5 unless given) under addresses of
// their own. linkfold-cli checks a catalogue imported from a bookmarks file
// of those links; linkchecker crawls a page that lists the same links, one
// level deep, with robots.txt not asked and no other site checked, so that
// neither asks anything but the site. Both get the same time for each try.
// Each runs as a child process with a private home and no proxy in its
// environment, timed from start to exit. The site is served by a process of
// its own, started before this one has a thread.
//
// linkchecker is installed by `bash scripts/setup.sh bench`; without it the
// benchmark says so and is skipped.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "sitecases.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using linkfold::bench::CaseSite;
using linkfold::bench::SiteCase;
using linkfold::bench::SiteCases;
using linkfold::bench::SiteTimeoutSeconds;

// The site in a child process; its port comes through a pipe.
class SiteProcess {
public:
    SiteProcess()
    {
        int ends[2];
        if (::pipe(ends) != 0) std::abort();
        child_ = ::fork();
        if (child_ < 0) std::abort();
        if (child_ == 0) {
            ::close(ends[0]);
            const CaseSite site(64);
            const int port = site.Port();
            if (::write(ends[1], &port, sizeof port) != sizeof port) std::_Exit(1);
            ::close(ends[1]);
            for (;;) ::pause();
        }
        ::close(ends[1]);
        if (::read(ends[0], &port_, sizeof port_) != sizeof port_) std::abort();
        ::close(ends[0]);
    }
    ~SiteProcess()
    {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    SiteProcess(const SiteProcess&) = delete;
    SiteProcess& operator=(const SiteProcess&) = delete;
    int Port() const { return port_; }

private:
    pid_t child_ = -1;
    int port_ = 0;
};

const SiteProcess* Site = nullptr;
int Copies = 5;
int Runs = 0;  // each check asks under a prefix of its own

// The program's path in PATH, or "" when there is none.
std::string InPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::string candidate = folder;
        candidate.append("/").append(program);
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// The environment without proxies (the site is on loopback, and must be
// asked directly), with home set to folder: no settings of the user's.
std::vector<std::string> ChildEnvironment(const std::string& folder)
{
    std::vector<std::string> variables;
    for (char** v = environ; *v; ++v) {
        std::string variable = *v;
        const std::string name = variable.substr(0, variable.find('='));
        std::string lower = name;
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find("proxy") != std::string::npos || name == "HOME" || name == "XDG_CONFIG_HOME") continue;
        variables.push_back(std::move(variable));
    }
    variables.push_back("HOME=" + folder);
    variables.push_back("XDG_CONFIG_HOME=" + folder);
    return variables;
}

struct Finished {
    int status = -1;
    double seconds = 0;
};

// Runs the program with its output to outFile and errors to errFile.
Finished RunProgram(const std::vector<std::string>& args, const std::string& outFile, const std::string& errFile,
                    const std::string& home)
{
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment = ChildEnvironment(home);
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Finished finished;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = -1;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + args[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child) throw std::runtime_error("waitpid failed");
    finished.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return finished;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Per case: how many of its copies were found fine, and how many reported.
struct Tally {
    int fine = 0;
    int reported = 0;
};
using Verdicts = std::map<std::string, Tally>;

// The case of "/rN/case?copy=C" (any scheme and host before it), or "".
std::string CaseOf(const std::string& address, const std::string& prefix)
{
    const std::size_t at = address.find(prefix + "/");
    if (at == std::string::npos) return "";
    const std::string rest = address.substr(at + prefix.size() + 1);
    return rest.substr(0, rest.find('?'));
}

struct Checked {
    Finished run;
    Verdicts verdicts;
    std::string errors;
};

// A fresh folder for one run.
std::string RunFolder(const std::string& name)
{
    const fs::path folder = fs::temp_directory_path() / ("linkchecker_bench_" + std::to_string(::getpid())) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::all);  // linkchecker run as root drops to nobody
    return folder.string();
}

Checked CheckWithLinkfold()
{
    const std::string prefix = "/r" + std::to_string(++Runs);
    const std::string folder = RunFolder("linkfold" + prefix.substr(1));
    const std::string base = "http://127.0.0.1:" + std::to_string(Site->Port()) + prefix + "/";
    std::string bookmarks = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n"
                            "<DL><p>\n<DT><H3>Cases</H3>\n<DL><p>\n";
    for (int copy = 0; copy < Copies; ++copy)
        for (const SiteCase& c : SiteCases())
            bookmarks += std::string("<DT><A HREF=\"") + base + c.path + "?copy=" + std::to_string(copy) + "\">" +
                         c.path + " " + std::to_string(copy) + "</A>\n";
    bookmarks += "</DL><p>\n</DL><p>\n";
    std::ofstream(folder + "/site.html", std::ios::binary) << bookmarks;
    const Finished imported =
        RunProgram({LINKFOLD_CLI_PROGRAM, "--dir", folder, "import-bookmarks", folder + "/site.html"},
                   folder + "/import.out", folder + "/import.err", folder);
    if (imported.status != 0) throw std::runtime_error("import-bookmarks failed: " + ReadAll(folder + "/import.err"));

    Checked checked;
    checked.run = RunProgram({LINKFOLD_CLI_PROGRAM, "--dir", folder, "check", "--json", "--timeout",
                              std::to_string(SiteTimeoutSeconds), "--retries", "1"},
                             folder + "/check.out", folder + "/check.err", folder);
    checked.errors = ReadAll(folder + "/check.err");
    if (checked.run.status > 1) return checked;
    const nlohmann::json document = nlohmann::json::parse(ReadAll(folder + "/check.out"));
    for (const nlohmann::json& link : document.at("links")) {
        Tally& tally = checked.verdicts[CaseOf(link.at("url").get<std::string>(), prefix)];
        ++tally.reported;
        tally.fine += link.at("fine").get<bool>() ? 1 : 0;
    }
    return checked;
}

// The records of linkchecker's CSV output: ";" between fields, a field in
// quotes where it holds one, a line break or a quote (doubled); lines of
// comments start with "#".
std::vector<std::vector<std::string>> CsvRecords(const std::string& text)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false, atStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (atStart && c == '#') {
            i = text.find('\n', i);
            if (i == std::string::npos) break;
        } else if (c == '"') {
            quoted = true;
            atStart = false;
        } else if (c == ';') {
            record.push_back(std::move(field));
            field.clear();
            atStart = false;
        } else if (c == '\n') {
            record.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record.clear();
            atStart = true;
        } else if (c != '\r') {
            field += c;
            atStart = false;
        }
    }
    return records;
}

Checked CheckWithLinkchecker(const std::string& program)
{
    const std::string prefix = "/r" + std::to_string(++Runs);
    const std::string folder = RunFolder("linkchecker" + prefix.substr(1));
    const std::string page =
        "http://127.0.0.1:" + std::to_string(Site->Port()) + prefix + "/index.html?copies=" + std::to_string(Copies);
    Checked checked;
    checked.run = RunProgram({program, "--no-robots", "--no-status", "--recursion-level", "1", "--output", "csv",
                              "--verbose", "--timeout", std::to_string(SiteTimeoutSeconds), page},
                             folder + "/check.out", folder + "/check.err", folder);
    checked.errors = ReadAll(folder + "/check.err");
    // urlname;parentname;base;result;warningstring;infostring;valid;url;...
    for (const std::vector<std::string>& fields : CsvRecords(ReadAll(folder + "/check.out"))) {
        if (fields.size() < 8 || fields[0] == "urlname") continue;
        const std::string name = CaseOf(fields[0], prefix);
        if (name.empty() || name == "index.html") continue;
        Tally& tally = checked.verdicts[name];
        ++tally.reported;
        tally.fine += fields[6] == "True" ? 1 : 0;
    }
    return checked;
}

// "fine", "not fine", "3 of 5 fine", or "not reported".
std::string Verdict(const Verdicts& verdicts, const std::string& name)
{
    const auto it = verdicts.find(name);
    if (it == verdicts.end() || it->second.reported == 0) return "not reported";
    const Tally& t = it->second;
    if (t.reported == Copies && t.fine == Copies) return "fine";
    if (t.reported == Copies && t.fine == 0) return "not fine";
    return std::to_string(t.fine) + " of " + std::to_string(t.reported) + " fine";
}

int RightCases(const Verdicts& verdicts)
{
    int right = 0;
    for (const SiteCase& c : SiteCases()) right += Verdict(verdicts, c.path) == (c.fine ? "fine" : "not fine");
    return right;
}

std::string LastTable;

void LoopbackSite(benchmark::State& state)
{
    const std::string linkchecker = InPath("linkchecker");
    if (linkchecker.empty()) {
        state.SkipWithError(
            "linkchecker is not installed (bash scripts/setup.sh bench installs it): nothing to compare");
        return;
    }
    double linkfoldSeconds = 0, linkcheckerSeconds = 0;
    for (auto _ : state) {
        const Checked ours = CheckWithLinkfold();
        if (ours.run.status > 1) {
            state.SkipWithError(("linkfold-cli check failed: " + ours.errors).c_str());
            return;
        }
        const Checked theirs = CheckWithLinkchecker(linkchecker);
        if (theirs.verdicts.empty()) {
            state.SkipWithError(("linkchecker reported nothing: " + theirs.errors).c_str());
            return;
        }
        state.SetIterationTime(ours.run.seconds);
        linkfoldSeconds += ours.run.seconds;
        linkcheckerSeconds += theirs.run.seconds;
        state.counters["linkfold_right"] = RightCases(ours.verdicts);
        state.counters["linkchecker_right"] = RightCases(theirs.verdicts);

        std::ostringstream table;
        table << "| case | right | linkfold-cli check | linkchecker |\n|---|---|---|---|\n";
        for (const SiteCase& c : SiteCases())
            table << "| " << c.what << " | " << (c.fine ? "fine" : "not fine") << " | "
                  << Verdict(ours.verdicts, c.path) << " | " << Verdict(theirs.verdicts, c.path) << " |\n";
        LastTable = table.str();
    }
    state.counters["cases"] = double(SiteCases().size());
    state.counters["links"] = double(SiteCases().size()) * Copies;
    state.counters["linkfold_s"] = benchmark::Counter(linkfoldSeconds, benchmark::Counter::kAvgIterations);
    state.counters["linkchecker_s"] = benchmark::Counter(linkcheckerSeconds, benchmark::Counter::kAvgIterations);
    state.counters["linkchecker_to_linkfold"] = linkcheckerSeconds / linkfoldSeconds;
}

BENCHMARK(LoopbackSite)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (argc > 1) Copies = std::max(1, std::min(25, std::atoi(argv[1])));  // at most 400 links
    const SiteProcess site;
    Site = &site;
    if (InPath("linkchecker").empty())
        std::cerr << "linkchecker is not installed; install it with `bash scripts/setup.sh bench` to compare.\n";
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!LastTable.empty())
        std::cout << "\nVerdicts (each case " << (Copies == 1 ? std::string("once") : std::to_string(Copies) + " times")
                  << "):\n"
                  << LastTable;
    fs::remove_all(fs::temp_directory_path() / ("linkchecker_bench_" + std::to_string(::getpid())));
    return 0;
}

// Start-up of the window program against a bare Qt window (barewindow.cpp),
// both started as real processes on one virtual display of their own (Xvfb).
//
// For every start it takes the time from just before the fork to the moment
// the X server reports the map of a new top-level window whose _NET_WM_PID is
// the child (the program itself is not asked), and the child's peak memory
// (VmHWM) read from /proc at that moment; then the child is killed. The two
// programs start in turn, the order swapped every pair, after one warm-up
// start each; the medians and their ratio and difference are printed with
// the lowest and highest of each series. The machine is shared, so only
// figures from one run are compared.
//
//   startup_bench [PAIRS]        (30 pairs unless given; at least 20)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "benchstats.h"
#include "catalogue/datafiles.h"
#include "largestcatalogue.h"

namespace {

using Clock = std::chrono::steady_clock;
using linkfold::bench::Highest;
using linkfold::bench::Lowest;
using linkfold::bench::Median;

struct Start {
    double milliseconds;
    double peakMiB;
};

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// A private Xvfb on a free display number, ready when it has told its number.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        int ready[2];
        if (::pipe(ready) != 0) Fail("pipe failed");
        pid_ = ::fork();
        if (pid_ < 0) Fail("fork failed");
        if (pid_ == 0) {
            ::close(ready[0]);
            const int devnull = ::open("/dev/null", O_RDWR);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
            const std::string fd = std::to_string(ready[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ready[1]);
        std::string number;
        char c;
        while (::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(ready[0]);
        if (number.empty()) Fail("Xvfb did not start (is the xvfb package installed?)");
        name_ = ":" + number;
    }
    ~VirtualDisplay()
    {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// An X connection that hears about every top-level window being mapped.
class MapWatcher {
public:
    explicit MapWatcher(const std::string& display)
    {
        connection_ = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection_)) Fail("cannot connect to " + display);
        ::fcntl(xcb_get_file_descriptor(connection_), F_SETFD, FD_CLOEXEC);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
        if (!atom) Fail("no _NET_WM_PID atom");
        pidAtom_ = atom->atom;
        std::free(atom);
    }
    ~MapWatcher() { xcb_disconnect(connection_); }

    // Waits for the map of a top-level window of pid; false after 20 seconds
    // or when the child ends first. onMapped runs as soon as the map is seen.
    template <class OnMapped>
    bool WaitForMap(pid_t pid, OnMapped&& onMapped)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < deadline) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                std::free(event);
                if (!mapped) continue;
                const auto seen = Clock::now();
                const double peak = PeakMiB(pid);
                if (WindowPid(window) == pid) {
                    onMapped(seen, peak);
                    return true;
                }
            }
            if (xcb_connection_has_error(connection_)) Fail("the X connection broke");
            if (::waitpid(pid, nullptr, WNOHANG) == pid) return false;
            pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
            ::poll(&fd, 1, 100);
        }
        return false;
    }

private:
    std::optional<pid_t> WindowPid(xcb_window_t window)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        std::optional<pid_t> pid;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = static_cast<pid_t>(*static_cast<std::uint32_t*>(xcb_get_property_value(reply)));
        std::free(reply);
        return pid;
    }
    static double PeakMiB(pid_t pid)
    {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        return 0;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = 0;
};

// One start of program in folder; the child is killed once its window is up.
Start TimeStart(MapWatcher& watcher, const std::string& display, const char* program, const std::string& folder)
{
    std::optional<Start> start;
    const auto begin = Clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) Fail("fork failed");
    if (pid == 0) {
        ::setenv("DISPLAY", display.c_str(), 1);
        ::unsetenv("QT_QPA_PLATFORM");
        ::unsetenv("WAYLAND_DISPLAY");
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        const int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        ::execl(program, program, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const bool mapped = watcher.WaitForMap(pid, [&](Clock::time_point seen, double peak) {
        start = Start{std::chrono::duration<double, std::milli>(seen - begin).count(), peak};
    });
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    if (!mapped || !start) Fail(std::string(program) + " showed no window");
    return *start;
}

struct Series {
    std::vector<double> ms, mib;
    void Add(const Start& s)
    {
        ms.push_back(s.milliseconds);
        mib.push_back(s.peakMiB);
    }
};

void Print(const char* name, const Series& s)
{
    std::printf("%-10s exec -> mapped: median %6.1f ms (%.1f..%.1f)   peak memory at map: median %5.1f MiB "
                "(%.1f..%.1f)\n",
                name, Median(s.ms), Lowest(s.ms), Highest(s.ms), Median(s.mib), Lowest(s.mib), Highest(s.mib));
}

}  // namespace

int main(int argc, char** argv)
{
    const int pairs = argc > 1 ? std::max(20, std::atoi(argv[1])) : 30;
    try {
        // The data folder: the largest catalogue, written by the catalogue's own save.
        std::string folder = (std::filesystem::temp_directory_path() / "linkfold-startup-XXXXXX").string();
        if (!::mkdtemp(folder.data())) Fail("no temporary folder");
        const auto previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        linkfold::bench::FillLargestCatalogue();
        linkfold::ForgetLoad();
        linkfold::SaveCatalogue();
        std::filesystem::current_path(previous);

        VirtualDisplay display;
        MapWatcher watcher(display.Name());
        const char* programs[2] = {LINKFOLD_PROGRAM, BARE_WINDOW_PROGRAM};
        for (const char* program : programs) TimeStart(watcher, display.Name(), program, folder);  // warm-up

        Series series[2];
        std::vector<double> ratios;
        for (int i = 0; i < pairs; ++i) {
            const int first = i % 2;
            Start starts[2];
            starts[first] = TimeStart(watcher, display.Name(), programs[first], folder);
            starts[1 - first] = TimeStart(watcher, display.Name(), programs[1 - first], folder);
            series[0].Add(starts[0]);
            series[1].Add(starts[1]);
            ratios.push_back(starts[0].milliseconds / starts[1].milliseconds);
        }
        std::filesystem::remove_all(folder);

        std::printf("%d alternating pairs on display %s, catalogue of %d categories and %d links\n", pairs,
                    display.Name().c_str(), linkfold::CatCount, linkfold::EntCount);
        Print("linkfold", series[0]);
        Print("bare", series[1]);
        std::printf("start-up: linkfold / bare = %.2f (median of pairs %.2f, %.2f..%.2f; goal <= 1.25)\n",
                    Median(series[0].ms) / Median(series[1].ms), Median(ratios), Lowest(ratios), Highest(ratios));
        std::printf("peak memory: linkfold - bare = %+.1f MiB (goal <= +3 MiB)\n",
                    Median(series[0].mib) - Median(series[1].mib));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "startup_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}

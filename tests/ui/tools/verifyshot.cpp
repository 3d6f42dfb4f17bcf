// Saves a picture of the Verify dialog during a check, for docs/: a small
// catalogue whose links name a web server this tool starts on 127.0.0.1
// (host names reach it through the name resolution seam; no name server is
// asked). Some links answer at once, two are held back until the picture is
// taken, so the check is under way. Not a test; run it under xvfb-run.
//   linkfold_verify_shot OUTPUT.png
#include <httplib.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

#include "catalogue/edits.h"
#include "catalogue/tables.h"
#include "linkcheck/helperprogram.h"
#include "linkcheck/nameresolution.h"
#include "ui/linkcheckdialog.h"
#include "ui/menumain.h"

namespace {

using namespace linkfold;

// Answers by path; /held waits until Release.
class Site {
public:
    // Binding comes before the thread starts, so the port is known as soon as the constructor
    // returns. The wait for is_running matters to the destructor too: stopping a server that is
    // not yet running would do nothing, and the join would then hang.
    Site()
    {
        server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            const std::string& path = request.path;
            if (path == "/held") {
                std::unique_lock<std::mutex> lock(mutex_);
                // The condition is tested before sleeping and after each wake-up, so a request
                // arriving after Release passes straight through. Other requests are served by
                // other worker threads meanwhile.
                released_.wait(lock, [this] { return free_; });
            }
            if (path == "/gone")
                response.status = 404;
            else if (path == "/broken")
                response.status = 500;
            else if (path == "/blog") {
                // The redirect leads to a path with no branch of its own, so following it ends in
                // a 200.
                response.status = 301;
                response.set_header("Location", "/journal/");
            } else
                response.status = 200;
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Release has to come first: a handler still waiting would keep its worker thread busy, and
    // the listening thread could not finish for the join.
    ~Site()
    {
        Release();
        server_.stop();
        thread_.join();
    }
    // Nothing sets the flag back, so a second call is harmless; main calls this and the destructor
    // does so again.
    void Release()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        free_ = true;
        released_.notify_all();
    }
    // Joins the name, the chosen port and the path without a scheme: with port 40000,
    // "paper.example" and "/" give "paper.example:40000/".
    std::string At(const char* host, const char* path) const
    {
        return std::string(host) + ":" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    // Read and written with mutex_ held, so a waiter cannot miss the change between its test and
    // its sleep.
    bool free_ = false;
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    // Made absolute before the current folder changes; a relative name would otherwise end up in
    // the temporary folder, which is deleted at the end.
    const QString output = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const auto folder = std::filesystem::temp_directory_path() / ("linkfold-verify-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);

    // Declared ahead of the window, so it is destroyed after it and the server outlives the
    // window.
    Site site;
    // Every name but gone-away.example is the site.
    linkcheck::SetNameResolution({{"gone-away.example", {linkcheck::Resolution::Kind::Unresolvable, {}}},
                                  {"*", {linkcheck::Resolution::Kind::Address, "127.0.0.1"}}});
    linkcheck::SetCheckHelperProgram(LINKFOLD_CHECK_HELPER);
    const struct {
        const char* category;
        const char* name;
        std::string address;
    } links[] = {
        {"News", "Morning paper", site.At("paper.example", "/")},
        {"News", "Weather", site.At("weather.example", "/today")},
        {"News", "Old blog", site.At("blog.example", "/blog")},
        {"News", "Local radio", site.At("radio.example", "/held")},
        {"Software", "Compiler docs", site.At("compiler.example", "/docs/")},
        {"Software", "Build server", site.At("builds.example", "/broken")},
        {"Software", "Mirror", site.At("mirror.example", "/held")},
        {"Travel", "Train timetable", site.At("trains.example", "/gone")},
        {"Travel", "Ferry", "gone-away.example/"},
    };

    TfrmMain window;
    frmMain = &window;
    if (!window.ShowMainWindow()) return 1;
    for (const auto& link : links) {
        // A negative slot means the category does not exist yet. The first "News" link appends it
        // and the next three find it again, so the nine links make three categories.
        std::int32_t slot = FindCatSlot(link.category);
        if (slot < 0) slot = AppendCategory(link.category);
        AppendEntry(slot, link.name, link.address);
    }
    // The links went straight into the tables, past the window's own handlers, so its lists are
    // filled again here.
    window.FillCategoryList();
    window.FillEntryList(window.SelectedCatID());
    if (!QTest::qWaitForWindowExposed(&window)) return 1;

    window.Button1->click();
    LinkCheckDialog& dialog = LinkCheckDialogOf(window);
    dialog.move(window.frameGeometry().left() + 40, window.frameGeometry().top() + 60);
    // Everything but the two held links.
    const int answered = static_cast<int>(std::size(links)) - 2;
    // Events are processed while waiting, up to 30 seconds. The held links cannot finish before
    // Release, so the bar can rest at seven.
    const bool ready = QTest::qWaitFor([&] { return dialog.prgChecked->value() == answered; }, 30000);
    bool saved = false;
    if (ready && QTest::qWaitForWindowExposed(&dialog)) {
        QTest::qWait(300);
        const QRect frame = dialog.frameGeometry();
        // Window 0 stands for the whole screen, from which the frame's rectangle is cut, so the
        // title bar and borders are in the picture.
        const QPixmap shot = dialog.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        saved = shot.save(output);
        if (!saved) std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
    } else {
        std::fprintf(stderr, "the check did not get as far as expected\n");
    }
    // Lets the two held requests be answered before the dialog closes.
    site.Release();
    dialog.close();
    window.hide();
    frmMain = nullptr;
    linkcheck::SetNameResolution({});
    // Steps out of the temporary folder before it is deleted, so the process is not left in a
    // folder that no longer exists.
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(folder);
    return saved ? 0 : 1;
}

// Opening an address in the desktop's default web browser, behind a seam: the
// program never installs it; a test does, to see what would be opened without
// starting a browser.
#pragma once

#include <QUrl>
#include <vector>

namespace linkfold {

// Hands the address to the desktop (QDesktopServices), which opens it with
// the browser the person chose. False when no browser could be started.
bool OpenInBrowser(const QUrl& address);

// While one exists, OpenInBrowser opens nothing: it records the address and
// gives the result set here.
class BrowserSeam {
public:
    BrowserSeam();
    ~BrowserSeam();
    BrowserSeam(const BrowserSeam&) = delete;
    BrowserSeam& operator=(const BrowserSeam&) = delete;

    const std::vector<QUrl>& Opened() const { return opened_; }
    void SetResult(bool opens) { opens_ = opens; }

    static BrowserSeam* Installed();
    bool Take(const QUrl& address);

private:
    std::vector<QUrl> opened_;
    bool opens_ = true;
    BrowserSeam* previous_;
};

}  // namespace linkfold

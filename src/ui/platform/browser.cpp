/*
 * Passes an address to the desktop's browser, or to the innermost BrowserSeam while one exists.
 */
#include "ui/platform/browser.h"

#include <QDesktopServices>

namespace linkfold {
namespace {
BrowserSeam* installed = nullptr;
}

bool OpenInBrowser(const QUrl& address)
{
    if (BrowserSeam* seam = BrowserSeam::Installed()) return seam->Take(address);
    return QDesktopServices::openUrl(address);
}

// Seams nest through previous_, so they must be destroyed in reverse order of construction.
BrowserSeam::BrowserSeam() : previous_(installed) { installed = this; }

BrowserSeam::~BrowserSeam() { installed = previous_; }

BrowserSeam* BrowserSeam::Installed() { return installed; }

bool BrowserSeam::Take(const QUrl& address)
{
    opened_.push_back(address);
    return opens_;
}

}  // namespace linkfold

/*
 * Hands out queued callbacks in order, from the seam installed last.
 */
#include "ui/platform/modalseam.h"

namespace linkfold {
namespace {
ModalSeam* installed = nullptr;
}

ModalSeam::ModalSeam() : previous_(installed) { installed = this; }

ModalSeam::~ModalSeam() { installed = previous_; }

ModalSeam* ModalSeam::Installed() { return installed; }

ModalSeam::Callback ModalSeam::TakeCallback()
{
    // An empty Callback says none was queued; front() needs an element.
    if (callbacks_.empty()) return {};
    Callback callback = std::move(callbacks_.front());
    callbacks_.pop_front();
    return callback;
}

}  // namespace linkfold

/*
 * Answers boxes from a queue, through whichever seam the file's one pointer names.
 */
#include "ui/platform/messageseam.h"

namespace linkfold {
namespace {
MessageSeam* installed = nullptr;
}

// Seams nest, so they must be destroyed in reverse order of creation.
MessageSeam::MessageSeam() : previous_(installed) { installed = this; }

MessageSeam::~MessageSeam() { installed = previous_; }

MessageSeam* MessageSeam::Installed() { return installed; }

int MessageSeam::Take(MessageKind kind, const QString& caption, const QString& text, int defaultResult,
                      const QStringList& buttons)
{
    // Noted before the pop, which may empty the queue.
    const bool scripted = !answers_.empty();
    int result = defaultResult;
    if (scripted) {
        result = answers_.front();
        answers_.pop_front();
    }
    shown_.push_back({kind, caption, text, scripted, defaultResult, buttons});
    return result;
}

}  // namespace linkfold

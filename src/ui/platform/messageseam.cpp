#include "ui/platform/messageseam.h"

namespace linkfold {
namespace {
MessageSeam* installed = nullptr;
}

MessageSeam::MessageSeam() : previous_(installed) { installed = this; }

MessageSeam::~MessageSeam() { installed = previous_; }

MessageSeam* MessageSeam::Installed() { return installed; }

int MessageSeam::Take(MessageKind kind, const QString& caption, const QString& text)
{
    const bool scripted = !answers_.empty();
    int result = 1;
    if (scripted) {
        result = answers_.front();
        answers_.pop_front();
    }
    shown_.push_back({kind, caption, text, scripted});
    return result;
}

} // namespace linkfold

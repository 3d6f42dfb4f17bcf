#include "ui/platform/errorguard.h"

#include <exception>

#include "ui/platform/messageboxes.h"

namespace linkfold {

QString ErrorReportText(std::string_view message)
{
    QString text = QString::fromUtf8(message.data(), qsizetype(message.size()));
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        text += QLatin1Char('.');
    return text;
}

bool Guarded(const std::function<void()>& handler) noexcept
{
    std::string message;
    try {
        handler();
        return true;
    } catch (const std::exception& error) {  // CatalogueError included
        message = error.what();
    } catch (...) {
        message = "Unknown error";
    }
    try {
        ShowErrorReport(ErrorReportText(message));
    } catch (...) {
        // Nothing is left that could report it; the event loop must go on.
    }
    return false;
}

}  // namespace linkfold

// Any line as a message of the check helper's, and as a request to it: the
// readers never crash and fail only with a ProtocolError; a message they
// take writes back to a line that reads as the same message, so that
// nothing the caller is told changes on the way.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzzsupport.h"
#include "linkcheck/checkprotocol.h"

using namespace linkfold;
using namespace linkfold::linkcheck;

namespace {

std::string Rewritten(const HelperMessage& message)
{
    switch (message.What) {
    case HelperMessage::Kind::Checked: return CheckedLine(message.Checked);
    case HelperMessage::Kind::End: return EndLine();
    case HelperMessage::Kind::Failed: return FailedLine(message.Failure);
    case HelperMessage::Kind::Working: return WorkingLine();
    }
    fuzz::Broken("a message of no known kind");
}

void ReadAsMessage(std::string_view line)
{
    HelperMessage message;
    try {
        message = ReadHelperMessage(line);
    } catch (const ProtocolError&) {
        return;
    }
    const std::string written = Rewritten(message);
    HelperMessage again;
    try {
        again = ReadHelperMessage(written);
    } catch (const ProtocolError& error) {
        fuzz::Broken(std::string("a message taken does not read back: ") + error.what());
    }
    if (Rewritten(again) != written) fuzz::Broken("a message taken reads back otherwise: " + written);
}

void ReadAsRequest(std::string_view line)
{
    CheckRequest request;
    try {
        request = ReadRequest(line);
    } catch (const ProtocolError&) {
        return;
    }
    const std::string written = RequestLine(request);
    try {
        if (RequestLine(ReadRequest(written)) != written) fuzz::Broken("a request taken reads back otherwise");
    } catch (const ProtocolError& error) {
        fuzz::Broken(std::string("a request taken does not read back: ") + error.what());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    ReadAsMessage(line);
    ReadAsRequest(line);
    return 0;
}

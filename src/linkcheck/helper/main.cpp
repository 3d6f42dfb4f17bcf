// linkfold-check: the network work of a check in a process of its own, for
// linkfold and linkfold-cli, which start it. It reads one request (one line)
// on standard input, checks its addresses, and writes a line for each link
// as its verdict comes, then an end line (checkprotocol.h). A request it
// cannot read, or a check that cannot run, gets a line that says why and
// status 2.
#include <cstdio>
#include <exception>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "linkcheck/archivelookup.h"
#include "linkcheck/checkprotocol.h"
#include "linkcheck/httpsupgrade.h"
#include "linkcheck/nameresolution.h"
#include "linkcheck/transfers.h"

namespace {

using namespace linkfold::linkcheck;

// The largest request taken: far above 400 addresses of 255 bytes each.
constexpr std::size_t MostRequestBytes = 16 << 20;

// Each line goes out whole as soon as it is written, from whichever thread.
void Say(const std::string& line)
{
    static std::mutex saying;
    const std::lock_guard<std::mutex> guard(saying);
    if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fflush(stdout) != 0) std::exit(3);
}

int Refuse(const std::string& why)
{
    Say(FailedLine(why));
    return 2;
}

}  // namespace

int main(int argc, char**)
{
    if (argc > 1) {
        std::cerr << "linkfold-check: the link checker's helper for linkfold and linkfold-cli; "
                     "they start it and give it its work on standard input.\n";
        return 2;
    }
    std::string line;
    for (int c; (c = std::getchar()) != EOF && c != '\n';) {
        if (line.size() >= MostRequestBytes) return Refuse("the request is too large");
        line += static_cast<char>(c);
    }
    CheckRequest request;
    try {
        request = ReadRequest(line);
    } catch (const ProtocolError& error) {
        return Refuse(std::string("not a request of this version of linkfold-check: ") + error.what());
    }
    SetNameResolution(request.Names);
    // A link not fine waits for the archive's answer, when one is asked
    // for; the archive is asked on a thread of its own while the check goes on.
    std::vector<CheckOutcome> held(request.Urls.size());
    try {
        ArchiveAsker archive(request.Limits, [&](std::size_t index, const ArchivedCopy& copy) {
            held[index].Archive = copy;
            Say(CheckedLine({index, held[index], ""}));
        });
        CheckAddresses(request.Urls, request.Limits, [&](int, std::size_t index, const CheckOutcome& outcome) {
            if (WantsArchivedCopy(request.Limits, outcome)) {
                held[index] = outcome;
                archive.Ask(index, request.Urls[index]);
                return;
            }
            const CheckTarget target{{}, {}, {}, request.Urls[index], 0};
            Say(CheckedLine({index, outcome, HttpsUpgrade(target, outcome).value_or("")}));
        });
    } catch (const std::exception& error) {
        return Refuse(error.what());
    }
    Say(EndLine());
    return 0;
}

#include "archivelookup.h"

#include <exception>
#include <vector>

#include "outcomewords.h"
#include "transfers.h"

namespace linkfold::linkcheck {

bool WantsArchivedCopy(const CheckLimits& limits, const CheckOutcome& outcome)
{
    return !limits.ArchiveUrl.empty() && outcome.NotFine() && outcome.What != CheckOutcome::Failure::Stopped;
}

ArchivedCopy ArchivedCopyFrom(const CheckOutcome& fetch, const std::string& body, long timeoutMs)
{
    if (!fetch.Fine()) {
        ArchivedCopy none;
        none.Asked = true;
        if (fetch.What == CheckOutcome::Failure::None)
            none.Note = "the archive answered " + OutcomeText(fetch, timeoutMs);
        else if (fetch.What == CheckOutcome::Failure::Other)
            none.Note = "the archive could not be used: " + fetch.Detail;
        else
            none.Note = "the archive did not answer: " + OutcomeText(fetch, timeoutMs);
        return none;
    }
    return ReadArchiveAnswer(body);
}

ArchiveAsker::ArchiveAsker(const CheckLimits& limits, ArchiveAnswered answered)
    : limits_(limits), answered_(std::move(answered))
{
    // The archive's own statuses: a success is any 2xx, whatever the check accepts.
    limits_.Accept.clear();
    limits_.Stop = nullptr;
    thread_ = std::thread([this] { Run(); });
}

ArchiveAsker::~ArchiveAsker() { Finish(); }

void ArchiveAsker::Ask(std::size_t number, const std::string& url)
{
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        waiting_.emplace_back(number, ArchiveQueryUrl(limits_.ArchiveUrl, url));
    }
    wake_.notify_one();
}

void ArchiveAsker::Finish()
{
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        finishing_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

// Those handed over while the last ones were asked go together.
void ArchiveAsker::Run()
{
    for (;;) {
        std::vector<std::size_t> numbers;
        std::vector<std::string> queries;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return finishing_ || !waiting_.empty(); });
            if (waiting_.empty()) return;
            for (auto& [number, query] : waiting_) {
                numbers.push_back(number);
                queries.push_back(std::move(query));
            }
            waiting_.clear();
        }
        std::vector<bool> answered(numbers.size(), false);
        try {
            FetchAddresses(queries, limits_, MostArchiveAnswerBytes,
                           [&](std::size_t index, const CheckOutcome& fetch, const std::string& body) {
                               answered[index] = true;
                               answered_(numbers[index], ArchivedCopyFrom(fetch, body, limits_.TimeoutMs));
                           });
        } catch (const std::exception& error) {
            ArchivedCopy none;
            none.Asked = true;
            none.Note = std::string("the archive could not be asked: ") + error.what();
            for (std::size_t i = 0; i < numbers.size(); ++i)
                if (!answered[i]) answered_(numbers[i], none);
        }
    }
}

}  // namespace linkfold::linkcheck

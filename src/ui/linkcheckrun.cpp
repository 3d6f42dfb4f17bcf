#include "ui/linkcheckrun.h"

#include "linkcheck/helpercheck.h"
#include "linkcheck/helperword.h"

namespace linkfold {

using linkcheck::CheckedAddress;

LinkCheckRun::LinkCheckRun(std::vector<std::string> urls, linkcheck::CheckLimits limits, QObject* parent)
    : QObject(parent)
{
    limits.Stop = &stop_;
    thread_ = std::thread(&LinkCheckRun::Check, this, std::move(urls), std::move(limits));
}

LinkCheckRun::~LinkCheckRun() { Wait(); }

void LinkCheckRun::Stop() { stop_.store(true); }

void LinkCheckRun::Wait()
{
    Stop();
    if (thread_.joinable()) thread_.join();
}

// On the run's thread. The calls are posted to this object, which lives on
// the window's thread; the destructor waits for the thread before QObject
// drops whatever is still posted, so no call outlives the run.
void LinkCheckRun::Check(const std::vector<std::string>& urls, const linkcheck::CheckLimits& limits)
{
    QString failure;
    std::string outOfLimits;
    int upgradesRefused = 0;
    int archivesRefused = 0;
    try {
        const std::string broke = linkcheck::CheckInHelper(urls, limits, [&](const CheckedAddress& checked) {
            // The helper's word is judged here, before anything of it is shown or offered.
            if (!outOfLimits.empty()) return;
            const linkcheck::JudgedWord judged = linkcheck::JudgeHelperWord(urls[checked.Index], limits, checked);
            outOfLimits = linkcheck::OutOfLimits(judged.Checked.Outcome, limits);
            if (!outOfLimits.empty()) {
                stop_.store(true);
                return;
            }
            upgradesRefused += judged.UpgradeRefused ? 1 : 0;
            archivesRefused += judged.ArchiveRefused ? 1 : 0;
            {
                const std::lock_guard<std::mutex> lock(arrivedMutex_);
                arrived_.push_back(judged.Checked);
            }
            QMetaObject::invokeMethod(this, "HandOnArrived", Qt::QueuedConnection);
        });
        failure = QString::fromStdString(
            outOfLimits.empty() ? broke : "the helper program " + outOfLimits + ", and was stopped");
    } catch (const std::exception& error) {
        failure = QString::fromLocal8Bit(error.what());
    }
    {
        const std::lock_guard<std::mutex> lock(arrivedMutex_);
        failure_ = failure;
        refusedNote_ = QString::fromStdString(linkcheck::RefusedWordsNote(upgradesRefused, archivesRefused));
    }
    QMetaObject::invokeMethod(this, "HandOnEnd", Qt::QueuedConnection);
}

// One posted call may find several results, or none (an earlier call took
// them): each arrives once, in the order checked.
void LinkCheckRun::HandOnArrived()
{
    std::deque<CheckedAddress> arrived;
    {
        const std::lock_guard<std::mutex> lock(arrivedMutex_);
        arrived.swap(arrived_);
    }
    for (const CheckedAddress& checked : arrived) emit LinkChecked(checked);
}

void LinkCheckRun::HandOnEnd()
{
    HandOnArrived();
    if (thread_.joinable()) thread_.join();
    QString failure;
    {
        const std::lock_guard<std::mutex> lock(arrivedMutex_);
        failure = failure_;
    }
    emit Ended(failure);
}

}  // namespace linkfold

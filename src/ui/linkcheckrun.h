// One check of addresses, run in the link checker's helper program and
// waited for on a thread of its own, so that the windows keep answering
// while the network is asked and nothing that goes wrong there reaches this
// process. Each result is handed to the window's thread through a queue under
// a mutex of our own, emptied there by a queued call, and arrives as the
// signal LinkChecked.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "linkcheck/checklimits.h"
#include "linkcheck/checkprotocol.h"

namespace linkfold {

class LinkCheckRun : public QObject {
    Q_OBJECT
public:
    // Starts checking at once. limits.Stop is replaced by the run's own flag.
    LinkCheckRun(std::vector<std::string> urls, linkcheck::CheckLimits limits, QObject* parent = nullptr);
    // Stops the check and waits for its thread: nothing of it arrives later.
    ~LinkCheckRun() override;
    LinkCheckRun(const LinkCheckRun&) = delete;
    LinkCheckRun& operator=(const LinkCheckRun&) = delete;

    // Asks the check to end; returns at once. The helper is ended within a
    // second, and Ended follows.
    void Stop();
    bool StopAsked() const { return stop_.load(); }
    // Stops the check and waits until its thread has ended.
    void Wait();
    // Whether its thread may still be running (until Ended has arrived or Wait returned).
    bool Running() const { return thread_.joinable(); }
    // Once Ended has arrived: a sentence on what of the helper's word was
    // refused (helperword.h), or "".
    QString RefusedNote() const { return refusedNote_; }

signals:
    // checked.Index: the link's position in the urls given. Links the stop
    // left unchecked are not handed on.
    void LinkChecked(const linkfold::linkcheck::CheckedAddress& checked);
    // After the last LinkChecked; the thread has ended. failure is empty
    // unless the check broke off: why, in words (the helper is missing,
    // crashed, hung, wrote what is not its protocol...).
    void Ended(const QString& failure);

private:
    void Check(const std::vector<std::string>& urls, const linkcheck::CheckLimits& limits);
    // On the window's thread, posted by name from the run's thread (no
    // object of ours crosses inside Qt's posted call): hands on what the
    // run's thread has queued, and after the last result, the end.
    Q_INVOKABLE void HandOnArrived();
    Q_INVOKABLE void HandOnEnd();

    std::atomic<bool> stop_{false};
    // What the run's thread has checked and the window not yet seen. Handed
    // over under the mutex, not inside Qt's posted call, so that the handover
    // is ours to see (and ThreadSanitizer's).
    std::mutex arrivedMutex_;
    std::deque<linkcheck::CheckedAddress> arrived_;
    QString failure_;
    QString refusedNote_;
    std::thread thread_;
};

}  // namespace linkfold

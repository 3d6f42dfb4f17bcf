/*
 * Turns end signals into a Qt signal by way of a pipe. OnSignal writes the signal's number to one
 * end; the notifier then calls Read on the event loop, which emits EndRequested. The pipe's ends
 * are file-wide because a signal handler gets no object, hence one EndSignals at a time.
 */
#include "ui/platform/endsignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace linkfold {
namespace {

constexpr int Caught[] = {SIGTERM, SIGHUP, SIGINT};

// The pipe's ends; the write end is all the handler touches.
int readEnd = -1;
volatile std::sig_atomic_t writeEnd = -1;

void OnSignal(int signalNumber)
{
    // write may change errno, which the interrupted code could be about to read.
    const int savedErrno = errno;
    const char number = static_cast<char>(signalNumber);
    // A full pipe already holds a request to end: nothing is lost.
    if (writeEnd >= 0) (void)!::write(writeEnd, &number, 1);
    errno = savedErrno;
}

}  // namespace

EndSignals::EndSignals(QObject* parent) : QObject(parent)
{
    if (readEnd >= 0) throw std::logic_error("The end signals are caught already");
    int ends[2];
    // Non-blocking, so the handler cannot stall on a full pipe and Read's loop ends once the pipe
    // is empty.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("Cannot make a pipe for signals");
    readEnd = ends[0];
    writeEnd = ends[1];
    notifier_ = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EndSignals::Read);

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : Caught) ::sigaction(signalNumber, &action, nullptr);
}

EndSignals::~EndSignals()
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : Caught) ::sigaction(signalNumber, &action, nullptr);
    // Cleared before the close, so that OnSignal finds -1 rather than a closed descriptor.
    const int write = writeEnd;
    writeEnd = -1;
    ::close(write);
    delete notifier_;
    ::close(readEnd);
    readEnd = -1;
}

void EndSignals::Read()
{
    char numbers[16];
    ssize_t got;
    // Only the newest number counts: 2 and then 15 waiting together emit EndRequested(15) once.
    int last = 0;
    while ((got = ::read(readEnd, numbers, sizeof numbers)) > 0) last = static_cast<unsigned char>(numbers[got - 1]);
    if (last != 0) emit EndRequested(last);
}

}  // namespace linkfold

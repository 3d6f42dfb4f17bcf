// The signals that ask a program to end (SIGTERM from a logout, a shutdown or
// a service manager; SIGHUP when its terminal or session goes; SIGINT from
// Ctrl+C) arrive on the event loop as a Qt signal, so that the run can end the
// way it chooses instead of at once. The handler only writes the signal's
// number to a pipe, which a socket notifier reads.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace linkfold {

class EndSignals : public QObject {
    Q_OBJECT
public:
    // Catches the three signals until destroyed; then they end the program
    // again as they do by default. One at a time.
    explicit EndSignals(QObject* parent = nullptr);
    ~EndSignals() override;

signals:
    void EndRequested(int signalNumber);

private:
    void Read();
    QSocketNotifier* notifier_;
};

}  // namespace linkfold

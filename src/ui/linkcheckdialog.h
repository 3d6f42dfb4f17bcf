// The Verify dialog: every link of the catalogue checked over the network as
// linkfold-cli check checks it, while the windows stay in use. A progress
// bar, the links that are not fine as they come in, Stop, and at the end the
// counts; a double click on a result selects that link in the main window,
// and http links that moved permanently to https can take their new address.
#pragma once

#include <QDialog>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "linkcheck/checklimits.h"
#include "linkcheck/checkprotocol.h"
#include "linkcheck/checktargets.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace linkfold {

class LinkCheckRun;
class TfrmMain;

// How the window checks: the command line's time-out per link, connections
// in all and per host, redirects and user agent. Tests shorten the time-out.
linkcheck::CheckLimits& WindowCheckLimits();

class LinkCheckDialog : public QDialog {
    Q_OBJECT
public:
    // Modeless, above the main window; it ends with it.
    explicit LinkCheckDialog(TfrmMain& main);
    ~LinkCheckDialog() override;

    // Checks the links the catalogue holds now, in place of any earlier results.
    void StartCheck();
    // A check is under way and has not been asked to stop.
    bool Checking() const;
    // The check's thread may still be running (it ends within a second of a stop).
    bool Running() const;

    // Controls, named as their objectName.
    QLabel* lblStatus;
    QProgressBar* prgChecked;    // "Checked n of N"
    QTreeWidget* lstResults;     // category, name, address, what happened
    QPushButton* btnHttps;       // "Use https for n links", shown while some can
    QPushButton* btnStop;
    QPushButton* btnClose;

    void btnStopClick();
    void btnHttpsClick();
    void lstResultsDoubleClick(QTreeWidgetItem* item);

public slots:
    // Esc, the close box and "Close": the check stops.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void LinkChecked(const linkcheck::CheckedAddress& checked);
    void CheckEnded(const QString& failure);
    void ShowOffer();
    QString Summary() const;

    struct Offer {
        std::size_t Index;
        std::string Address;  // the https address, as the check gave it
    };

    TfrmMain& main_;
    std::unique_ptr<LinkCheckRun> run_;
    std::vector<linkcheck::CheckTarget> targets_;
    long timeoutMs_ = 0;
    int checked_ = 0;
    int notFine_ = 0;
    int moved_ = 0;  // of the fine ones: moved permanently
    std::vector<Offer> offers_;
};

// The main window's Verify dialog, created the first time it is asked for.
LinkCheckDialog& LinkCheckDialogOf(TfrmMain& main);

} // namespace linkfold

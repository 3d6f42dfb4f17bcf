// The Verify dialog: every link of the catalogue checked over the network as
// linkfold-cli check checks it, while the windows stay in use. A progress
// bar, the links that are not fine as they come in, those the site would
// not let the check see apart from them, Stop, and at the end the counts; a double click on a result asks for that link
// to be shown, and http links that moved permanently to https can take their new address. The dialog reads the
// catalogue but never changes it: what the person chooses it signals, and the window that owns it acts on it.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "linkcheck/checklimits.h"
#include "linkcheck/checkprotocol.h"
#include "linkcheck/checktargets.h"
#include "ui/verifymemory.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace linkfold {

class LinkCheckRun;

// A verified https address chosen for a link: the link's EntTable slot, the
// address it held when it was checked, and the https one (both UTF-8).
struct HttpsUpgradeChoice {
    std::int32_t Slot = 0;
    std::string Checked;
    std::string Upgrade;
};

// A web archive's copy chosen for a link in place of its address: the
// link's EntTable slot, the address it held when it was checked, and the
// copy's address (both UTF-8).
struct ArchivedCopyChoice {
    std::int32_t Slot = 0;
    std::string Checked;
    std::string Archived;
};

// The availability API the window asks when the person wants archived
// copies suggested (the command line's default). Tests name a loopback one.
std::string& WindowArchiveUrl();

// How the window checks: the command line's time-out per link, connections
// in all and per host, redirects and user agent. Tests shorten the time-out.
linkcheck::CheckLimits& WindowCheckLimits();

class LinkCheckDialog : public QDialog {
    Q_OBJECT
public:
    // Modeless, above its owner; the check ends when the owner is hidden
    // by the program (its close, after the exit sequence).
    explicit LinkCheckDialog(QWidget& owner);
    ~LinkCheckDialog() override;

    // Checks the links the catalogue holds now, in place of any earlier results.
    void StartCheck();
    // A check is under way and has not been asked to stop.
    bool Checking() const;
    // The check's thread may still be running (it ends within a second of a stop).
    bool Running() const;

    // Controls, named as their objectName.
    QLabel* lblStatus;
    QProgressBar* prgChecked;  // "Checked n of N"
    QTreeWidget* lstResults;   // category, name, address, what happened
    // The links whose sites would not let the check see them, apart, under
    // their heading; both shown once there is one.
    QLabel* lblCouldNotCheck;
    QTreeWidget* lstCouldNotCheck;
    QPushButton* btnHttps;  // "Use https for n links", shown while some can
    // "Suggest archived copies": unchecked until the person asks, since the
    // archive learns each address it is asked about. Ticked while no check
    // runs, it checks again with suggestions.
    QCheckBox* chkArchive;
    QPushButton* btnArchive;  // "Use the archived copy" of the selected result, shown with suggestions
    QPushButton* btnStop;
    QPushButton* btnClose;

    void btnStopClick();
    void btnHttpsClick();
    void lstResultsDoubleClick(QTreeWidgetItem* item);
    void chkArchiveClick();
    void btnArchiveClick();

    // The answer to ArchivedCopyChosen: "" when the link took the copy,
    // otherwise why not.
    void ArchivedCopyApplied(const std::string& problem);

    // The answer to UpgradesChosen: for each choice, in its order, "" when
    // the link took the address, otherwise why not. The dialog says how
    // many links use https now and lists the others.
    void UpgradesApplied(const std::vector<std::string>& problems);

signals:
    // A double click on a result: the link in that EntTable slot, named by
    // its category and name as checked, is to be shown where it can be edited.
    void LinkChosen(std::int32_t slot, const QString& category, const QString& name);
    // "Use https": the verified addresses offered so far are to be used.
    // The owner answers with UpgradesApplied.
    void UpgradesChosen(const std::vector<HttpsUpgradeChoice>& chosen);
    // "Use the archived copy": the selected result's copy is to replace its
    // link's address. The owner answers with ArchivedCopyApplied.
    void ArchivedCopyChosen(const ArchivedCopyChoice& chosen);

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
    void CreateArchiveControls();
    void ShowArchiveOffer();
    // The selected result's link, or -1.
    int SelectedIndex() const;
    QString Summary() const;

    struct Offer {
        std::size_t Index;
        std::string Address;  // the https address, as the check gave it
    };

    QWidget& owner_;
    std::unique_ptr<LinkCheckRun> run_;
    std::vector<linkcheck::CheckTarget> targets_;
    long timeoutMs_ = 0;
    int checked_ = 0;
    int notFine_ = 0;
    int couldNotCheck_ = 0;  // not among notFine_
    int moved_ = 0;          // of the fine ones: moved permanently
    std::vector<Offer> offers_;
    std::vector<Offer> chosen_;                      // given with the last UpgradesChosen
    bool archiveAsked_ = false;                      // the check under way or last made asks the archive
    std::vector<linkcheck::ArchivedCopy> archived_;  // by the link's index; taken ones cleared
    int archiveChosen_ = -1;                         // the link given with the last ArchivedCopyChosen
    VerifyMemory memory_;
    QString historyNote_;  // what went wrong with the check history, said with the summary
};

}  // namespace linkfold

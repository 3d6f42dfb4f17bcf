/*
 * Checks the catalogue's links in a modeless window and lists the results that need attention.
 * StartCheck copies the links into targets_, resets the counts and tables and starts a
 * LinkCheckRun; its signals bring each result to LinkChecked and the end to CheckEnded, which
 * writes the summary. Results, table rows, offers_ and archived_ all name a link by its index in
 * targets_, so that list must stay unchanged for as long as any of them is in use. Https addresses
 * go out with UpgradesChosen, and the owner's answer is matched by position in UpgradesApplied.
 */
#include "ui/linkcheckdialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <ctime>

#include "catalogue/readablecatalogue.h"
#include "linkcheck/archivedcopy.h"
#include "linkcheck/outcomewords.h"
#include "linkcheck/useragent.h"
#include "ui/linkcheckrun.h"
#include "ui/platform/formfont.h"
#include "ui/platform/guardedconnect.h"
#include "ui/platform/messageboxes.h"

namespace linkfold {

using linkcheck::CheckOutcome;
using linkcheck::CheckTarget;

namespace {

// The order must match the header labels and the cells LinkChecked puts in a row. CategoryColumn
// also carries the link's index, and WhatColumn ends the tooltip loop.
enum Column { CategoryColumn, NameColumn, AddressColumn, WhatColumn };

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// A sentence of the check history's, begun in upper case, after a space.
QString Note(const std::string& sentence)
{
    QString text = Text(sentence);
    // An empty sentence stays empty, without the space, so a note can be appended to the status
    // whether or not there is anything to say.
    if (!text.isEmpty()) text = QStringLiteral(" ") + text.front().toUpper() + text.mid(1);
    return text;
}

// "1 link", "2 links".
QString Links(int n) { return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? "link" : "links"); }

}  // namespace

// Made on the first call and returned by reference: a change made through it counts from the next
// StartCheck, which works on a copy.
linkcheck::CheckLimits& WindowCheckLimits()
{
    static linkcheck::CheckLimits limits = [] {
        linkcheck::CheckLimits defaults;
        defaults.UserAgent = linkcheck::CheckUserAgent();
        return defaults;
    }();
    return limits;
}

LinkCheckDialog::LinkCheckDialog(QWidget& owner) : QDialog(&owner), owner_(owner)
{
    setObjectName(QStringLiteral("LinkCheckDialog"));
    setWindowTitle(QStringLiteral("Verify"));
    setFont(FormFont());
    setModal(false);
    setSizeGripEnabled(true);
    // The control pointers have no initial value in the class, so they are set here before the
    // event filter or any other method can use them.
    CreateControls();
    // The check ends when the owner goes (the exit sequence has run).
    owner_.installEventFilter(this);
}

LinkCheckDialog::~LinkCheckDialog() { owner_.removeEventFilter(this); }

void LinkCheckDialog::CreateControls()
{
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    // The status can contain the words of a failure. As plain text they are shown literally, where
    // QLabel would otherwise guess whether they are markup.
    lblStatus->setTextFormat(Qt::PlainText);
    lblStatus->setWordWrap(true);

    prgChecked = new QProgressBar(this);
    prgChecked->setObjectName(QStringLiteral("prgChecked"));
    prgChecked->setTextVisible(true);

    lstResults = new QTreeWidget(this);
    lstResults->setObjectName(QStringLiteral("lstResults"));
    lstResults->setHeaderLabels({QStringLiteral("Category"), QStringLiteral("Name"), QStringLiteral("Address"),
                                 QStringLiteral("What happened")});
    lstResults->setRootIsDecorated(false);
    lstResults->setUniformRowHeights(true);
    lstResults->setSelectionMode(QAbstractItemView::SingleSelection);
    lstResults->setTextElideMode(Qt::ElideRight);
    lstResults->header()->setStretchLastSection(true);
    lstResults->setColumnWidth(CategoryColumn, 80);
    lstResults->setColumnWidth(NameColumn, 110);
    lstResults->setColumnWidth(AddressColumn, 200);

    lblCouldNotCheck = new QLabel(this);
    lblCouldNotCheck->setObjectName(QStringLiteral("lblCouldNotCheck"));
    lblCouldNotCheck->setTextFormat(Qt::PlainText);
    lblCouldNotCheck->setWordWrap(true);
    lblCouldNotCheck->hide();
    lstCouldNotCheck = new QTreeWidget(this);
    lstCouldNotCheck->setObjectName(QStringLiteral("lstCouldNotCheck"));
    lstCouldNotCheck->setHeaderLabels({QStringLiteral("Category"), QStringLiteral("Name"), QStringLiteral("Address"),
                                       QStringLiteral("What happened")});
    lstCouldNotCheck->setRootIsDecorated(false);
    lstCouldNotCheck->setUniformRowHeights(true);
    lstCouldNotCheck->setSelectionMode(QAbstractItemView::SingleSelection);
    lstCouldNotCheck->setTextElideMode(Qt::ElideRight);
    lstCouldNotCheck->header()->setStretchLastSection(true);
    lstCouldNotCheck->setColumnWidth(CategoryColumn, 80);
    lstCouldNotCheck->setColumnWidth(NameColumn, 110);
    lstCouldNotCheck->setColumnWidth(AddressColumn, 200);
    lstCouldNotCheck->hide();

    btnHttps = new QPushButton(this);
    btnHttps->setObjectName(QStringLiteral("btnHttps"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them. All the push buttons here turn that off.
    btnHttps->setAutoDefault(false);
    btnHttps->hide();
    btnStop = new QPushButton(QStringLiteral("Stop"), this);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    btnStop->setAutoDefault(false);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    // Needs lstResults, whose selection it connects to, and must come before the layout below,
    // which takes chkArchive and btnArchive.
    CreateArchiveControls();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnHttps);
    buttons->addWidget(chkArchive);
    buttons->addWidget(btnArchive);
    buttons->addStretch(1);
    buttons->addWidget(btnStop);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus);
    layout->addWidget(prgChecked);
    layout->addWidget(lstResults, 1);
    layout->addWidget(lblCouldNotCheck);
    // Both tables have the same stretch, so they share the height equally once this one is shown.
    // While hidden it takes no room.
    layout->addWidget(lstCouldNotCheck, 1);
    layout->addLayout(buttons);

    ConnectGuarded(btnStop, &QPushButton::clicked, this, &LinkCheckDialog::btnStopClick);
    ConnectGuarded(btnHttps, &QPushButton::clicked, this, &LinkCheckDialog::btnHttpsClick);
    // Goes through reject(), as Esc does, so that closing by the button stops the check too.
    ConnectGuarded(btnClose, &QPushButton::clicked, this, [this](bool) { reject(); });
    ConnectGuarded(lstResults, &QTreeWidget::itemDoubleClicked, this,
                   [this](QTreeWidgetItem* item, int) { lstResultsDoubleClick(item); });
    // One handler serves both tables because their rows keep the link's index in the same column
    // and role.
    ConnectGuarded(lstCouldNotCheck, &QTreeWidget::itemDoubleClicked, this,
                   [this](QTreeWidgetItem* item, int) { lstResultsDoubleClick(item); });

    // Room for the four columns, within the screen however small.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A 1920 by 1040 area gives 680 by 300; one of 640 by 320 gives 600 by 260.
    resize(std::min(680, screen.width() - 40), std::min(300, screen.height() - 60));
}

void LinkCheckDialog::StartCheck()
{
    // Resetting waits for the old thread, and the run's posted calls go with it. This has to
    // precede the new targets_, or a late result would be counted against the wrong link.
    run_.reset();  // an earlier check, stopped: its thread ends first
    targets_ = linkcheck::CheckTargets(ReadableCatalogue(LinkOrder::AsPage));
    historyNote_ = Note(memory_.Recall(static_cast<linkcheck::HistoryTime>(std::time(nullptr))));
    checked_ = 0;
    notFine_ = 0;
    couldNotCheck_ = 0;
    moved_ = 0;
    offers_.clear();
    lstResults->clear();
    lstCouldNotCheck->clear();
    lblCouldNotCheck->hide();
    lstCouldNotCheck->hide();
    ShowOffer();
    linkcheck::CheckLimits limits = WindowCheckLimits();
    // Kept apart from the box, since the box can be ticked or unticked after the check while the
    // results still belong to the earlier choice.
    archiveAsked_ = chkArchive->isChecked();
    limits.ArchiveUrl = archiveAsked_ ? WindowArchiveUrl() : std::string();
    // One empty entry per link, so that LinkChecked can store a copy by index in whatever order
    // results come.
    archived_.assign(targets_.size(), {});
    // Disabled until CheckEnded, so the choice cannot change under a running check.
    chkArchive->setEnabled(false);
    ShowArchiveOffer();
    // Kept for LinkChecked, which needs it to word an outcome after limits has gone.
    timeoutMs_ = limits.TimeoutMs;
    // With no links the range is 0 to 1, because a QProgressBar with both ends at 0 shows a busy
    // indicator instead.
    prgChecked->setRange(0, std::max<int>(1, static_cast<int>(targets_.size())));
    prgChecked->setValue(0);
    prgChecked->setFormat(QStringLiteral("Checked 0 of %1").arg(targets_.size()));
    lblStatus->setText(QStringLiteral("Checking %1 over the network.").arg(Links(static_cast<int>(targets_.size()))) +
                       historyNote_);
    btnStop->setEnabled(true);
    btnStop->setFocus(Qt::OtherFocusReason);

    std::vector<std::string> urls;
    urls.reserve(targets_.size());
    for (const CheckTarget& target : targets_) urls.push_back(target.Url);
    run_ = std::make_unique<LinkCheckRun>(std::move(urls), limits);
    // The run posts its results; they arrive here once this returns.
    ConnectGuarded(run_.get(), &LinkCheckRun::LinkChecked, this,
                   [this](const linkcheck::CheckedAddress& checked) { LinkChecked(checked); });
    ConnectGuarded(run_.get(), &LinkCheckRun::Ended, this, [this](const QString& failure) { CheckEnded(failure); });
}

// Differs from Running() between a stop and the end of the thread: the run still counts as running
// then, but no longer as checking.
bool LinkCheckDialog::Checking() const { return run_ && run_->Running() && !run_->StopAsked(); }

bool LinkCheckDialog::Running() const { return run_ && run_->Running(); }

// Counts every result, but makes a row only for one that is not fine, could not be checked, moved
// for good or has an https offer. The counts must therefore be updated before the early return.
void LinkCheckDialog::LinkChecked(const linkcheck::CheckedAddress& checked)
{
    const std::size_t index = checked.Index;
    const CheckOutcome& outcome = checked.Outcome;
    const CheckTarget& target = targets_.at(index);
    ++checked_;
    prgChecked->setValue(checked_);
    prgChecked->setFormat(QStringLiteral("Checked %1 of %2").arg(checked_).arg(targets_.size()));
    const bool https = !checked.HttpsUpgrade.empty();
    if (https) {
        offers_.push_back({index, checked.HttpsUpgrade});
        ShowOffer();
    }
    if (outcome.NotFine()) ++notFine_;
    if (outcome.CouldNotCheck()) ++couldNotCheck_;
    // Called for fine links as well, so the history learns of them too. The record it returns
    // supplies the failing words added to the row's text below.
    const linkcheck::LinkHistory record = memory_.Checked(target.Url, outcome);
    if (outcome.MovedPermanently()) ++moved_;
    // A link that moved for good is fine, but worth an Edit: it is listed as
    // the command line suggests it.
    if (outcome.Fine() && !https && !outcome.MovedPermanently()) return;

    // Reached only for listed links; the others keep the empty entry from StartCheck and so have
    // no copy to offer.
    archived_.at(index) = outcome.Archive;
    std::string what = linkcheck::WithFailingWords(linkcheck::OutcomeText(outcome, timeoutMs_), record);
    if (outcome.Archive.Asked) what += "; " + linkcheck::ArchivedCopyText(outcome.Archive);
    auto* row = new QTreeWidgetItem({Text(target.Category), Text(target.Name), Text(target.Url), Text(what)});
    // The way back from a row to its link: lstResultsDoubleClick and SelectedIndex read this
    // value.
    row->setData(CategoryColumn, Qt::UserRole, static_cast<int>(index));
    // Qt reads a tooltip as rich text when it looks like markup: a server's words are shown as they are.
    for (int column = CategoryColumn; column <= WhatColumn; ++column)
        row->setToolTip(column, Qt::convertFromPlainText(row->text(column), Qt::WhiteSpaceNormal));
    if (!outcome.CouldNotCheck()) {
        lstResults->addTopLevelItem(row);
        return;
    }
    lstCouldNotCheck->addTopLevelItem(row);
    lblCouldNotCheck->setText(QStringLiteral("Could not check (%1): the site refuses automated checks or asks for a "
                                             "login; a browser may still open these links.")
                                  .arg(couldNotCheck_));
    lblCouldNotCheck->show();
    lstCouldNotCheck->show();
}

// A check that broke off (its helper missing, crashed, hung...) says why,
// above what came before; the window is untouched and Verify can run again.
void LinkCheckDialog::CheckEnded(const QString& failure)
{
    // The run emits its end after handing on its last result, so the counts are final here.
    btnStop->setEnabled(false);
    chkArchive->setEnabled(true);
    // What was checked is remembered, also of a check stopped or broken off.
    historyNote_ += Note(memory_.Remember());
    // No failure but fewer results than links means the check was stopped. With a failure, the
    // summary is added only if at least one result came before it.
    if (failure.isEmpty())
        lblStatus->setText((checked_ < static_cast<int>(targets_.size()) ? QStringLiteral("Stopped. ") : QString()) +
                           Summary());
    else if (checked_ == 0)
        lblStatus->setText(QStringLiteral("The check could not run: %1.").arg(failure));
    else
        lblStatus->setText(QStringLiteral("The check broke off: %1. ").arg(failure) + Summary());
    // May be read now because the run sets it before it posts its end.
    QString refused = run_ ? run_->RefusedNote() : QString();
    if (!refused.isEmpty()) refused.prepend(QLatin1Char(' '));
    lblStatus->setText(lblStatus->text() + refused + historyNote_);
}

QString LinkCheckDialog::Summary() const
{
    const int all = static_cast<int>(targets_.size());
    // Fine links are what remains: 10 checked, 2 not fine and 1 that could not be checked give "7
    // fine, 2 not fine, 1 could not check." Moved links are among the fine ones.
    const QString counts =
        QStringLiteral("%1 fine, %2 not fine").arg(checked_ - notFine_ - couldNotCheck_).arg(notFine_) +
        (couldNotCheck_ > 0 ? QStringLiteral(", %1 could not check").arg(couldNotCheck_) : QString()) + ".";
    // A partial check gets the short form, such as "Checked 4 of 10 links: 3 fine, 1 not fine.";
    // only a complete one gets the shared summary text.
    if (checked_ < all) return QStringLiteral("Checked %1 of %2: ").arg(checked_).arg(Links(all)) + counts;
    const auto checked = static_cast<std::size_t>(checked_);
    return Text(
        linkcheck::SummaryText({checked, 0, checked - static_cast<std::size_t>(notFine_ + couldNotCheck_),
                                static_cast<std::size_t>(moved_), 0, true, static_cast<std::size_t>(couldNotCheck_)}));
}

void LinkCheckDialog::btnStopClick()
{
    if (!run_) return;
    // Only sets a flag and returns. Results already queued still arrive and are counted, and
    // CheckEnded replaces the text below.
    run_->Stop();
    btnStop->setEnabled(false);
    lblStatus->setText(QStringLiteral("Stopping..."));
}

void LinkCheckDialog::reject()
{
    // Does not wait for the thread, so the window closes at once and Running() can stay true for a
    // moment.
    if (run_) run_->Stop();
    QDialog::reject();
}

bool LinkCheckDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A window the program hides (its close, after the exit sequence), not
    // one the desktop minimises.
    if (watched == &owner_ && event->type() == QEvent::Hide && !event->spontaneous()) {
        // Blocks until the thread has ended, unlike reject(), so no check is still running once
        // the owner is hidden.
        if (run_) run_->Wait();
        if (isVisible()) reject();
    }
    return QDialog::eventFilter(watched, event);
}

void LinkCheckDialog::ShowOffer()
{
    btnHttps->setText(QStringLiteral("Use https for %1").arg(Links(static_cast<int>(offers_.size()))));
    btnHttps->setVisible(!offers_.empty());
}

// Like an Edit of each link, made by the owner: the tables change, the page
// and the files only through Build Menu and Exit.
void LinkCheckDialog::btnHttpsClick()
{
    // Copied before the signal, since the owner may answer while it is being emitted and
    // UpgradesApplied matches the answers to chosen_ by position.
    chosen_ = offers_;
    std::vector<HttpsUpgradeChoice> chosen;
    chosen.reserve(chosen_.size());
    for (const Offer& offer : chosen_) {
        const CheckTarget& target = targets_[offer.Index];
        chosen.push_back({target.Slot, target.Address, offer.Address});
    }
    emit UpgradesChosen(chosen);
}

// A link changed since the check kept its address: it is listed.
void LinkCheckDialog::UpgradesApplied(const std::vector<std::string>& problems)
{
    int written = 0;
    QStringList left;
    // Stops at the shorter list. Three choices answered with "", a reason and "" count 2 as
    // written and list the second.
    for (std::size_t i = 0; i < chosen_.size() && i < problems.size(); ++i) {
        const std::string& problem = problems[i];
        if (problem.empty()) {
            ++written;
            continue;
        }
        const Offer& offer = chosen_[i];
        const CheckTarget& target = targets_[offer.Index];
        // All five values go in with one arg() call. In chained calls, a "%20" in an address
        // already inserted would be taken for a place marker.
        left << QStringLiteral("%1 / %2 - %3: %4: %5.")
                    .arg(Text(target.Category), Text(target.Name), Text(target.Url), Text(offer.Address),
                         Text(problem));
    }
    chosen_.clear();
    // Refused offers go as well; only a new check can bring them back.
    offers_.clear();
    ShowOffer();
    const QString them = written == 1 ? QStringLiteral("it") : QStringLiteral("them");
    lblStatus->setText(QStringLiteral("%1 now %2 https: \"Build Menu\" puts %3 on the page, \"Exit\" saves %3.")
                           .arg(Links(written))
                           .arg(written == 1 ? "uses" : "use")
                           .arg(them));
    if (!left.isEmpty()) ShowPlainBox(QStringLiteral("Not changed to https:\r") + left.join(QStringLiteral("\r")));
}

void LinkCheckDialog::lstResultsDoubleClick(QTreeWidgetItem* item)
{
    if (!item) return;
    const int index = item->data(CategoryColumn, Qt::UserRole).toInt();
    const CheckTarget& target = targets_.at(static_cast<std::size_t>(index));
    emit LinkChosen(target.Slot, Text(target.Category), Text(target.Name));
}

}  // namespace linkfold

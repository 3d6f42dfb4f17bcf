// The Verify dialog's archived copies: the box that asks for them, and the
// offer of the selected result's copy in place of its link's address.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "linkcheck/archivedcopy.h"
#include "ui/linkcheckdialog.h"
#include "ui/platform/guardedconnect.h"
#include "ui/platform/messageboxes.h"

namespace linkfold {

namespace {

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

// Returned by reference to a single string. StartCheck copies it when the box is ticked, so a
// change takes effect with the next check.
std::string& WindowArchiveUrl()
{
    static std::string url = linkcheck::DefaultArchiveUrl;
    return url;
}

void LinkCheckDialog::CreateArchiveControls()
{
    chkArchive = new QCheckBox(QStringLiteral("Suggest archived copies"), this);
    chkArchive->setObjectName(QStringLiteral("chkArchive"));
    chkArchive->setToolTip(QStringLiteral("Asks a web archive for a copy of each link that is not fine; "
                                          "the archive learns those addresses."));
    chkArchive->setChecked(false);
    btnArchive = new QPushButton(QStringLiteral("Use the archived copy"), this);
    btnArchive->setObjectName(QStringLiteral("btnArchive"));
    btnArchive->setAutoDefault(false);
    btnArchive->hide();
    // clicked comes from the person's action and not from setChecked(), so setting the box in code
    // starts no check.
    ConnectGuarded(chkArchive, &QCheckBox::clicked, this, [this](bool) { chkArchiveClick(); });
    ConnectGuarded(btnArchive, &QPushButton::clicked, this, [this](bool) { btnArchiveClick(); });
    ConnectGuarded(lstResults, &QTreeWidget::itemSelectionChanged, this, [this] { ShowArchiveOffer(); });
}

// Ticked after a check, the results are made again with their copies.
void LinkCheckDialog::chkArchiveClick()
{
    // Unticking leaves the present results and their copies alone; it counts from the next check.
    if (chkArchive->isChecked() && !Running()) StartCheck();
}

int LinkCheckDialog::SelectedIndex() const
{
    const QList<QTreeWidgetItem*> selected = lstResults->selectedItems();
    if (selected.isEmpty()) return -1;
    // The table allows a single selection, so the first item is the only one. Its value is the
    // index LinkChecked stored in the row.
    return selected.front()->data(0, Qt::UserRole).toInt();
}

// Shown according to what the last check asked, enabled according to the selected row. Called
// whenever either may have changed: at the start of a check, on a new selection and after a copy
// is taken.
void LinkCheckDialog::ShowArchiveOffer()
{
    btnArchive->setVisible(archiveAsked_);
    const int index = SelectedIndex();
    // The test for -1 comes first, since cast to size_t it would become a huge number.
    btnArchive->setEnabled(index >= 0 && static_cast<std::size_t>(index) < archived_.size() &&
                           !archived_[static_cast<std::size_t>(index)].Url.empty());
}

// Like an Edit of the link, made by the owner.
void LinkCheckDialog::btnArchiveClick()
{
    const int index = SelectedIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= archived_.size()) return;
    const linkcheck::ArchivedCopy& copy = archived_[static_cast<std::size_t>(index)];
    if (copy.Url.empty()) return;
    const linkcheck::CheckTarget& target = targets_.at(static_cast<std::size_t>(index));
    // Set before the signal, because the owner may call ArchivedCopyApplied while it is being
    // emitted.
    archiveChosen_ = index;
    emit ArchivedCopyChosen({target.Slot, target.Address, copy.Url});
}

void LinkCheckDialog::ArchivedCopyApplied(const std::string& problem)
{
    if (archiveChosen_ < 0) return;
    const auto index = static_cast<std::size_t>(archiveChosen_);
    // Cleared at once, so a second answer to the same choice is ignored by the test above.
    archiveChosen_ = -1;
    const linkcheck::CheckTarget& target = targets_.at(index);
    const QString link = QStringLiteral("%1 / %2").arg(Text(target.Category), Text(target.Name));
    if (!problem.empty()) {
        // One arg() call for all values keeps a percent escape in an address from being read as a
        // place marker. The copy stays in archived_, so it can be chosen again.
        ShowPlainBox(QStringLiteral("Not changed to the archived copy:\r%1 - %2: %3: %4.")
                         .arg(link, Text(target.Url), Text(archived_[index].Url), Text(problem)));
        return;
    }
    // Taken once: the link's address is the copy's now.
    archived_[index] = {};
    ShowArchiveOffer();
    lblStatus->setText(QStringLiteral("%1 now uses its archived copy: \"Build Menu\" puts it on the page, "
                                      "\"Exit\" saves it.")
                           .arg(link));
}

}  // namespace linkfold

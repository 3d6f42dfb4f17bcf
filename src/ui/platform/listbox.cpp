#include "ui/platform/listbox.h"

#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QToolTip>
#include <stdexcept>
#include <string>

namespace linkfold {
namespace {

// Counts the program's own changes so the selection signal can tell them apart.
class ProgramChange {
public:
    explicit ProgramChange(int& depth) : depth_(depth) { ++depth_; }
    ~ProgramChange() { --depth_; }
    ProgramChange(const ProgramChange&) = delete;
    ProgramChange& operator=(const ProgramChange&) = delete;

private:
    int& depth_;
};

class FixedRowHeight : public QStyledItemDelegate {
public:
    FixedRowHeight(int pixels, QObject* parent) : QStyledItemDelegate(parent), pixels_(pixels) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The rows are as wide as the list shows them (a longer text is
        // elided, as Qt does anyway), so no text is laid out to size a row:
        // that keeps the fonts from loading before the window first paints.
        (void)index;
        return QSize(option.rect.width(), pixels_);
    }

private:
    int pixels_;
};

}  // namespace

LfListBox::LfListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    connect(this, &QListWidget::itemSelectionChanged, this, &LfListBox::SelectionChanged);
}

void LfListBox::SetItemHeight(int pixels) { setItemDelegate(new FixedRowHeight(pixels, this)); }

void LfListBox::Clear()
{
    ProgramChange change(programChanging_);
    clear();
}

void LfListBox::Append(const QString& text)
{
    ProgramChange change(programChanging_);
    addItem(text);
}

void LfListBox::SetToolTipSource(std::function<QString(int row)> source) { toolTipSource_ = std::move(source); }

bool LfListBox::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !toolTipSource_) return QListWidget::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = index.isValid() ? toolTipSource_(index.row()) : QString();
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap), viewport(),
                           visualRect(index));
    return true;
}

QString LfListBox::ItemText(int index) const
{
    if (index < 0 || index >= count())
        throw std::out_of_range("There is no list item at position " + std::to_string(index));
    return item(index)->text();
}

int LfListBox::ItemIndex() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void LfListBox::SetItemIndex(int index)
{
    ProgramChange change(programChanging_);
    if (index >= 0 && index < count()) {
        setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    } else {
        clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    }
}

QItemSelectionModel::SelectionFlags LfListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    const QItemSelectionModel::SelectionFlags flags = QListWidget::selectionCommand(index, event);
    if (flags & QItemSelectionModel::Deselect) return QItemSelectionModel::NoUpdate;
    return flags;
}

void LfListBox::SelectionChanged()
{
    if (programChanging_ > 0) return;
    if (userEventDepth_ > 0) {
        userChanged_ = true;  // raised once the event is fully handled
        return;
    }
    if (ItemIndex() >= 0) emit clicked();
}

// Lets Qt handle the event, then raises clicked once if the person changed the
// selection, so the handler sees the list in its final state.
template <class Base>
void LfListBox::ThroughUserEvent(Base&& base)
{
    ++userEventDepth_;
    base();
    --userEventDepth_;
    if (userEventDepth_ == 0 && userChanged_) {
        userChanged_ = false;
        if (ItemIndex() >= 0) emit clicked();
    }
}

void LfListBox::mousePressEvent(QMouseEvent* event)
{
    ThroughUserEvent([&] { QListWidget::mousePressEvent(event); });
}

void LfListBox::mouseMoveEvent(QMouseEvent* event)
{
    ThroughUserEvent([&] { QListWidget::mouseMoveEvent(event); });
}

void LfListBox::mouseReleaseEvent(QMouseEvent* event)
{
    ThroughUserEvent([&] { QListWidget::mouseReleaseEvent(event); });
}

void LfListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    ThroughUserEvent([&] { QListWidget::mouseDoubleClickEvent(event); });
}

void LfListBox::keyPressEvent(QKeyEvent* event)
{
    ThroughUserEvent([&] { QListWidget::keyPressEvent(event); });
}

}  // namespace linkfold

// A list box as the windows use it: single selection, items in the order they
// were added, and a clicked signal for the person's choices only.
#pragma once

#include <QListWidget>
#include <QString>
#include <functional>

namespace linkfold {

class LfListBox : public QListWidget {
    Q_OBJECT
public:
    explicit LfListBox(QWidget* parent = nullptr);

    void Clear();
    void Append(const QString& text);
    // Where an item's tool tip comes from, asked for the item's row when the
    // pointer rests on it; the text shows as it is (never read as markup),
    // and an empty text shows none. Asked only then, so a refill costs
    // nothing more.
    void SetToolTipSource(std::function<QString(int row)> source);
    int Count() const { return count(); }
    // Every row this many pixels high, whatever the font asks for.
    void SetItemHeight(int pixels);
    // The text at index (from 0); an index without an item throws std::out_of_range.
    QString ItemText(int index) const;
    // The selected index from 0, or -1 when nothing is selected.
    int ItemIndex() const;
    // Selects index; an index without an item leaves nothing selected. Never
    // raises clicked.
    void SetItemIndex(int index);

signals:
    // The person changed the selection with the mouse or the keyboard (arrows,
    // Home/End, PageUp/PageDown, typing a name). Never raised by the program.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    // A person can choose another item but not leave the list without one.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;

private:
    template <class Base>
    void ThroughUserEvent(Base&& base);
    void SelectionChanged();

    std::function<QString(int row)> toolTipSource_;
    int programChanging_ = 0;  // > 0 while the program itself changes the list
    int userEventDepth_ = 0;   // > 0 while a person's mouse or key event is handled
    bool userChanged_ = false;
};

}  // namespace linkfold

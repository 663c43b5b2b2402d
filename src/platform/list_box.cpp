#include "platform/list_box.h"

#include "platform/application.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace tovanel::platform {

namespace {

class TItemHeightDelegate : public QStyledItemDelegate {
public:
    explicit TItemHeightDelegate(TListBox *Owner) : QStyledItemDelegate(Owner), FOwner(Owner) {}

    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        return {QStyledItemDelegate::sizeHint(Option, Index).width(), FOwner->ItemHeight()};
    }

private:
    TListBox *FOwner;
};

} // namespace

TListBox::TListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new TItemHeightDelegate(this));
}

void TListBox::Clear()
{
    clear();
}

void TListBox::Add(const QString &Item)
{
    addItem(Item);
}

int TListBox::Count() const
{
    return count();
}

int TListBox::ItemIndex() const
{
    const QList<QListWidgetItem *> Selected = selectedItems();
    return Selected.isEmpty() ? -1 : row(Selected.first());
}

void TListBox::setItemIndex(int Value)
{
    if (Value < 0 || Value >= count()) {
        setCurrentRow(-1, QItemSelectionModel::Clear);
        return;
    }
    setCurrentRow(Value, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(Value));
}

void TListBox::setItemHeight(int Value)
{
    FItemHeight = Value;
    doItemsLayout();
}

// Every user action that lands on an item selects just that item; nothing
// the user does (Ctrl+click, Space, a click below the last item) clears it.
QItemSelectionModel::SelectionFlags TListBox::selectionCommand(const QModelIndex &Index,
                                                               const QEvent *) const
{
    return Index.isValid() ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate;
}

// A typed character selects the next item, after the selected one and
// wrapping round, whose name starts with it.
void TListBox::keyboardSearch(const QString &Search)
{
    if (Search.isEmpty() || count() == 0)
        return;
    const QChar Initial = Search.front();
    const int From = ItemIndex();
    for (int Step = 1; Step <= count(); ++Step) {
        const int Row = (From + Step) % count();
        if (item(Row)->text().startsWith(Initial, Qt::CaseInsensitive)) {
            setCurrentRow(Row, QItemSelectionModel::ClearAndSelect);
            scrollToItem(item(Row));
            return;
        }
    }
}

void TListBox::keyPressEvent(QKeyEvent *Event)
{
    const int Before = ItemIndex();
    QListWidget::keyPressEvent(Event);
    if (ItemIndex() != Before && ItemIndex() >= 0)
        Protected([this] { emit OnClick(this); });
}

// Only the left button selects, as in a classic list box. A click on the
// item already selected is a pick of that item all the same.
void TListBox::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    QListWidget::mousePressEvent(Event);
    if (indexAt(Event->position().toPoint()).isValid() && ItemIndex() >= 0)
        Protected([this] { emit OnClick(this); });
}

// Dragging with the left button held moves the selection, also while the
// list scrolls by itself past its edge (the view sends itself moves then).
void TListBox::mouseMoveEvent(QMouseEvent *Event)
{
    const int Before = ItemIndex();
    QListWidget::mouseMoveEvent(Event);
    if (ItemIndex() != Before && ItemIndex() >= 0)
        Protected([this] { emit OnClick(this); });
}

void TListBox::mouseReleaseEvent(QMouseEvent *Event)
{
    if (Event->button() == Qt::LeftButton)
        QListWidget::mouseReleaseEvent(Event);
}

void TListBox::mouseDoubleClickEvent(QMouseEvent *Event)
{
    if (Event->button() == Qt::LeftButton)
        QListWidget::mouseDoubleClickEvent(Event);
}

} // namespace tovanel::platform

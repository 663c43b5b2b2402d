#include "platform/list_box.h"

#include "platform/protected.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace tovanel::platform {

namespace {

class TItemHeightDelegate : public QStyledItemDelegate {
public:
    explicit TItemHeightDelegate(TListBox *owner) : QStyledItemDelegate(owner), owner_(owner) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), owner_->ItemHeight()};
    }

private:
    TListBox *owner_;
};

} // namespace

TListBox::TListBox(QWidget *parent) : QListWidget(parent) {
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new TItemHeightDelegate(this));
}

void TListBox::Clear() { clear(); }

void TListBox::Add(const QString &item) { addItem(item); }

int TListBox::Count() const { return count(); }

int TListBox::ItemIndex() const {
    const QList<QListWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

void TListBox::setItemIndex(int value) {
    if (value < 0 || value >= count()) {
        setCurrentRow(-1, QItemSelectionModel::Clear);
        return;
    }
    setCurrentRow(value, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(value));
}

void TListBox::setItemHeight(int value) {
    itemHeight_ = value;
    doItemsLayout();
}

// Every user action that lands on an item selects just that item; nothing
// the user does (Ctrl+click, Space, a click below the last item) clears it.
QItemSelectionModel::SelectionFlags TListBox::selectionCommand(const QModelIndex &index, const QEvent *) const {
    return index.isValid() ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate;
}

// A typed character selects the next item, after the selected one and
// wrapping round, whose name starts with it.
void TListBox::keyboardSearch(const QString &search) {
    if (search.isEmpty() || count() == 0)
        return;
    const QChar initial = search.front();
    const int from = ItemIndex();
    for (int step = 1; step <= count(); ++step) {
        const int row = (from + step) % count();
        if (item(row)->text().startsWith(initial, Qt::CaseInsensitive)) {
            setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
            scrollToItem(item(row));
            return;
        }
    }
}

template <class F>
void TListBox::ClickIfMoved(F &&handle) {
    const int before = ItemIndex();
    handle();
    if (ItemIndex() != before && ItemIndex() >= 0)
        Protected([this] { emit OnClick(this); });
}

void TListBox::keyPressEvent(QKeyEvent *event) {
    ClickIfMoved([&] { QListWidget::keyPressEvent(event); });
}

// Qt names the focused item only when the current item changes while the list
// has the focus, so entering the list tells of the list alone. The item follows
// Qt's notice of the list, which comes once this handler has returned.
void TListBox::focusInEvent(QFocusEvent *event) {
    QListWidget::focusInEvent(event);
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (QAccessible::isActive() && hasFocus() && currentRow() >= 0) {
                QAccessibleEvent focus(this, QAccessible::Focus);
                focus.setChild(currentRow());
                QAccessible::updateAccessibility(&focus);
            }
        },
        Qt::QueuedConnection);
}

// Only the left button selects, as in a classic list box. A click on the
// item already selected is a pick of that item all the same.
void TListBox::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    QListWidget::mousePressEvent(event);
    if (indexAt(event->position().toPoint()).isValid() && ItemIndex() >= 0)
        Protected([this] { emit OnClick(this); });
}

// Dragging with the left button held moves the selection, also while the
// list scrolls by itself past its edge (the view sends itself moves then).
void TListBox::mouseMoveEvent(QMouseEvent *event) {
    ClickIfMoved([&] { QListWidget::mouseMoveEvent(event); });
}

void TListBox::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        QListWidget::mouseReleaseEvent(event);
}

void TListBox::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        QListWidget::mouseDoubleClickEvent(event);
}

} // namespace tovanel::platform

// TListBox: an unsorted list with one selected item that the user can move
// (mouse, arrows, Page Up/Down, Home, End, a typed initial letter) but never
// clear. OnClick comes after each such user action that selects an item, and
// also for a click on the item already selected; never for changes made by
// code (Clear, Add, setItemIndex). Assistive technology entering the list
// hears the selected item: it is the focused child of the list.
#pragma once

#include <QListWidget>

namespace tovanel::platform {

class TListBox : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE setItemHeight)

public:
    explicit TListBox(QWidget *parent = nullptr);

    void Clear();
    void Add(const QString &item);
    int Count() const;
    // The selected position, or -1 when nothing is selected (only before the
    // list is first filled). Setting it selects that item and scrolls it into view.
    int ItemIndex() const;
    void setItemIndex(int value);

    int ItemHeight() const { return itemHeight_; }
    void setItemHeight(int value);

signals:
    void OnClick(QObject *sender);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index, const QEvent *event) const override;
    void keyboardSearch(const QString &search) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // Runs the list's own handling of an event, then raises OnClick when that
    // moved the selection to another item.
    template <class F>
    void ClickIfMoved(F &&handle);

    int itemHeight_ = 16;
};

} // namespace tovanel::platform

// TListBox: an unsorted list with one selected item that the user can move
// (mouse, arrows, Page Up/Down, Home, End, a typed initial letter) but never
// clear. OnClick comes after each such user action that selects an item, and
// also for a click on the item already selected; never for changes made by
// code (Clear, Add, setItemIndex).
#pragma once

#include <QListWidget>

namespace tovanel::platform {

class TListBox : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE setItemHeight)

public:
    explicit TListBox(QWidget *parent = nullptr);

    void Clear();
    void Add(const QString &Item);
    int Count() const;
    // The selected position, or -1 when nothing is selected (only before the
    // list is first filled). Setting it selects that item and scrolls it into view.
    int ItemIndex() const;
    void setItemIndex(int Value);

    int ItemHeight() const { return FItemHeight; }
    void setItemHeight(int Value);

signals:
    void OnClick(QObject *Sender);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &Index,
                                                         const QEvent *Event) const override;
    void keyboardSearch(const QString &Search) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;

private:
    int FItemHeight = 16;
};

} // namespace tovanel::platform

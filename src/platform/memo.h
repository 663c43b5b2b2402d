// TMemo: multi-line text, its Lines set from the layout. Read-only, it still
// takes the focus, shows a caret, and lets the user scroll, select and copy
// with the mouse and the keyboard. Tab moves the focus on.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

namespace tovanel::platform {

class TMemo : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(QStringList Lines READ Lines WRITE setLines)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)

public:
    explicit TMemo(QWidget *parent = nullptr);

    QStringList Lines() const;
    void setLines(const QStringList &value);

protected:
    void changeEvent(QEvent *event) override;
};

} // namespace tovanel::platform

// TMemo: multi-line text, its Lines set from the layout. Read-only, it still
// takes the focus, shows a caret, and lets the user scroll, select and copy
// with the mouse and the keyboard. Tab moves the focus on. In a form that is
// still loading its layout, the text control gets its font and its lines only
// on the form's notice that its fonts and scaling are final: each of them
// would lay the text out again, with a font of its own. A label whose
// FocusControl names the memo names it for assistive technology, from the
// form's notice on, unless the layout gives it an accessibleName.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

#include <optional>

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
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void ApplyPending();
    void NameByLabel();

    bool waiting_ = false;               // for the form's notice
    std::optional<QStringList> pending_; // the lines set while waiting
};

} // namespace tovanel::platform

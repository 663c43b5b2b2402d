// The masked date field TMaskEdit: a thin Qt widget over TMaskEditModel. It
// forwards keys, mouse presses, focus and the clipboard to the model, draws the
// model's text with the caret's character highlighted (overwrite mode), beeps
// when the model refuses a key, and fires OnChange once per change event, before
// the call that changed the text returns.
//
// The check on leaving runs where the window first sees the input that would
// leave the field (Tab, Shift+Tab, a press on another control that takes the focus
// by click) and on Enter, before the toolkit acts on it. A failed check beeps,
// puts the caret on the first empty year position and throws EDBEditError out of
// the handling of that input: the application's notify() reports it, the focus
// never left the field, and the press or key does nothing else.
#pragma once

#include "core/exception.h"
#include "platform/mask_edit_accessible.h"
#include "platform/mask_edit_model.h"

#include <QWidget>

namespace tovanel::platform {

// A modified date field left, or Enter pressed in it, with an empty year position.
class EDBEditError : public core::Exception {
public:
    EDBEditError() : core::Exception("Invalid input value.  Use escape key to abandon changes") {}
    const char *ClassName() const override { return "EDBEditError"; }
};

class TMaskEdit : public QWidget {
    Q_OBJECT
    // In a .ui file <property name="text" stdset="0"> (the setter is SetText); uic
    // sets it before it makes the connections, so no handler sees the first text.
    Q_PROPERTY(QString text READ Text WRITE SetText)

public:
    explicit TMaskEdit(QWidget *parent = nullptr);

    // The shown text with every empty position read as a space: ten characters
    // (eleven while a five-digit year is shown). Example: "12/  /2024".
    QString Text() const;
    // A write from code, fitted to the mask; OnChange fires once if the shown text changes.
    void SetText(const QString &value);

    const TMaskEditModel &Model() const { return model_; }

    // For assistive technology (platform/mask_edit_accessible.h): where each
    // character is drawn, in the field's coordinates, and which one is at pos
    // (-1: none); then the user's own operations, each as the input that does
    // the same: a click on the character at index, a drag over [start, end),
    // Delete over [start, end) when it holds a digit position, a paste of text
    // over [start, end) or, for an empty range, at start. A disabled field does
    // none of them.
    QRect CharacterRect(int index) const;
    int CharacterAt(QPoint pos) const;
    void ClickCharacter(int index);
    void SelectCharacters(int start, int end);
    void DeleteCharacters(int start, int end);
    void PasteOver(int start, int end, const QString &text);

    QSize sizeHint() const override;

signals:
    void OnChange(QObject *sender);

protected:
    // The refusal sound, QApplication::beep(); virtual so that a test can count it.
    virtual void Beep();

    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Changed();
    void Refresh();
    void CopySelection();
    void Paste();
    bool IsCheckedInput(const QEvent *event) const;
    QRect TextArea() const;
    int Advance(int index) const;
    qreal Squeeze() const;
    int XAt(int index) const;
    int IndexAt(int x) const;
    int BoundaryAt(int x) const;

    TMaskEditModel model_;
    TMaskEditNotices notices_{model_};
    int pressIndex_ = 0;
};

} // namespace tovanel::platform

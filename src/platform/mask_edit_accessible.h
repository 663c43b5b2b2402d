// What assistive technology reads of a date field and does in it.
//
// The field reads as it is drawn: ten characters (eleven with a five-digit
// year), "_" for an empty position, so "12/__/2024". Its offsets are its
// positions: the caret, the selection, each character's rectangle. The words
// are the date's parts, month, day and year, between the separators; an empty
// part is a word of blanks, so a listener hears that it is there and empty.
//
// Where the field is enabled its text is editable through the field's own
// operations: insert and replace lay the text over the field from the offset as
// a paste does (separators matched, a character that fits no position left
// blank), delete blanks the digit positions of its range as Delete does; each
// marks the field modified, so the check on leaving applies as after typing.
#pragma once

#include <string>

class QAccessibleInterface;
class QObject;

namespace tovanel::platform {

class TMaskEdit;
class TMaskEditModel;

QAccessibleInterface *NewMaskEditAccessible(TMaskEdit *edit);

// What the field last told assistive technology, so that it can tell what
// changed: the text updated (the stretch that changed, old and new), the
// selection changed, the caret moved. Each costs a comparison when no assistive
// technology is active. No value change: the accessibility bus carries one only
// for objects with a numeric value, and Qt's bridge logs a warning for each
// other one while a screen reader listens.
class TMaskEditNotices {
public:
    explicit TMaskEditNotices(const TMaskEditModel &model);

    // The model's text has just changed; the caret may have moved with it.
    void TextChanged(QObject *edit, const TMaskEditModel &model);
    // After any input: the caret or the selection may have moved.
    void CaretChanged(QObject *edit, const TMaskEditModel &model);

private:
    std::string text_;
    int caret_;
    int selStart_;
    int selLength_;
};

} // namespace tovanel::platform

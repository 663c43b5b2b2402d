// The editing rules of the date field, without any toolkit: the ten positions
// of the mask "!99/99/0000;1;_" (month and day optional digits, year required
// digits, the system date separator between), the caret and the selection, the
// "modified" flag and the restore text. The widget forwards keys, mouse positions
// and clipboard texts here and draws what this class shows.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

namespace tovanel::platform {

class TMaskEditModel {
public:
    // Runs once per change event, at the moment it happens, with the new text in place.
    using TChangeEvent = std::function<void()>;

    // What a key asks of the widget besides the change events it fired.
    enum class TAnswer {
        Done,  // handled
        Beep,  // refused: the widget beeps
        Unused // means nothing here: the widget lets the key go on to the window
    };

    enum class TMove { Left, Right, Home, End };

    // An empty field, "__/__/____" with separator in place of "/".
    // Example: TMaskEditModel('.', {}).Shown() == "__.__.____".
    TMaskEditModel(char separator, TChangeEvent onChange);

    // The positions as drawn, "_" for an empty one. Example: "12/__/2024".
    const std::string &Shown() const { return shown_; }
    // The field's text: Shown() with every "_" read as a space. Example: "12/  /2024".
    std::string Text() const;
    // 10 positions; 11 from a code write of a five-digit year on, until a code
    // write whose year part is not five characters long.
    int Length() const { return static_cast<int>(shown_.size()); }

    // The caret: a digit position, or Length() (behind the text) when nothing is
    // selected; one end of the selection otherwise.
    int Caret() const { return caret_; }
    // The selection: never a single character (that is the caret's own character).
    int SelStart() const { return std::min(anchor_, caret_); }
    int SelLength() const { return std::abs(anchor_ - caret_); }
    // What is drawn highlighted: the selection, else the caret's character (none behind the text).
    int HighlightStart() const { return SelStart(); }
    int HighlightLength() const;

    bool Modified() const { return modified_; }
    // A position that holds a digit or a blank, not a separator (none outside the text).
    bool IsDigitPosition(int pos) const;

    // A write from code: the value fitted to the mask (cut at its separators, each
    // part padded with "_" or cut on the left to 2, 2 and 4, anything but a digit
    // becoming "_"; a year part of exactly five digits keeps all five, and so does
    // any five-character year part while five year positions are shown). When the
    // result differs from Shown(), it replaces the text, becomes the restore text,
    // clears Modified and fires one change event; otherwise nothing happens.
    // Example: SetText("3/5/24") shows "_3/_5/__24".
    void SetText(std::string_view value);

    // The focus entered the field: the text becomes the restore text.
    void Enter();
    void SelectAll();
    // A press on the character at index (Length() or more: behind the text) puts
    // the caret there, or on the next digit position for a separator.
    void Click(int index);
    // A drag from the character pressed to the character boundary under the mouse
    // selects what lies between, the pressed character included.
    void Drag(int pressIndex, int boundary);
    // The caret keys; extend (Shift) grows or shrinks the selection instead.
    void Move(TMove move, bool extend);

    // A character key. A selection is blanked first (one change event), then a
    // digit is entered at the caret (one more), the separator jumps to the next
    // part in month and day, anything else is refused.
    TAnswer Type(char c);
    // Delete and Shift+Delete: blank the selection or the caret's character.
    void Delete();
    // Backspace: blank the selection, or the digit position before the caret.
    void Backspace();
    // Shift+Insert: the selection blanked, then clip laid over the field from the
    // caret on, written as a whole (one change event if the text changes).
    void Paste(std::string_view clip);
    // Ctrl+Insert: the highlighted characters as drawn.
    std::string Copy() const;
    // Escape: in a modified field, the restore text written back; Unused otherwise.
    TAnswer Escape();
    // The check on leaving or Enter: false when the field was modified and one of
    // the first four year positions is empty, with the caret then on the first
    // empty one. An empty fifth year position passes: "12/31/2345_" reads as 2345.
    bool Check();

private:
    enum class TPosition { OptionalDigit, RequiredDigit, Separator };
    TPosition Kind(int pos) const;
    int DigitAtOrAfter(int pos) const;
    int DigitBefore(int pos) const;
    int StepRight(int boundary) const;
    int StepLeft(int boundary) const;
    std::string Fit(std::string_view value, bool fiveShown) const;
    void Collapse(int pos);
    void Select(int anchor, int caret);
    bool BlankSelection();
    void Replace(const std::string &next, bool byUser);
    void Changed();

    char separator_;
    TChangeEvent onChange_;
    std::string shown_;
    std::string restore_;
    int anchor_ = 0;
    int caret_ = 0;
    bool modified_ = false;
};

} // namespace tovanel::platform

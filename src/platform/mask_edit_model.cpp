/*
 * Keeps the date as a row of characters that keys and pastes overwrite in place, leaving the
 * separators alone, while a value from code is first brought to the mask by Fit. Caret moves end
 * in Collapse or Select, which put a lone caret on a digit position or behind the text. The change
 * event runs last, once text, caret and modified flag are settled, since its listener may read
 * them all.
 */
#include "mask_edit_model.h"

#include <utility>

namespace tovanel::platform {

namespace {

// "!99/99/0000": "9" an optional digit, "0" a required digit, "/" the date
// separator. The fifth year position is used only while a five-digit year is
// shown, and is optional: left empty, the four digits before it are the year.
constexpr std::string_view kMask = "99/99/00009";
constexpr char kBlank = '_';

// Takes any char, also a negative one from non-ASCII text, for which std::isdigit would be
// undefined.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A part brought to its width: cut or padded with blanks on the left.
std::string FitPart(std::string_view part, std::size_t width) {
    if (part.size() > width)
        part.remove_prefix(part.size() - width);
    std::string fitted(width - part.size(), kBlank);
    for (char c : part)
        fitted += IsDigit(c) ? c : kBlank;
    return fitted;
}

} // namespace

// Fit reads separator_ and restore_ copies shown_, so the members must stay declared in this
// order.
TMaskEditModel::TMaskEditModel(char separator, TChangeEvent onChange)
    : separator_(separator), onChange_(std::move(onChange)), shown_(Fit({}, false)), restore_(shown_) {}

std::string TMaskEditModel::Text() const {
    std::string text = shown_;
    std::replace(text.begin(), text.end(), kBlank, ' ');
    return text;
}

int TMaskEditModel::HighlightLength() const {
    if (anchor_ != caret_)
        return SelLength();
    return caret_ < Length() ? 1 : 0;
}

TMaskEditModel::TPosition TMaskEditModel::Kind(int pos) const {
    switch (kMask[static_cast<std::size_t>(pos)]) {
    case '9': return TPosition::OptionalDigit;
    case '0': return TPosition::RequiredDigit;
    default: return TPosition::Separator; // '/'
    }
}

bool TMaskEditModel::IsDigitPosition(int pos) const {
    return pos >= 0 && pos < Length() && Kind(pos) != TPosition::Separator;
}

int TMaskEditModel::DigitAtOrAfter(int pos) const {
    while (pos < Length() && !IsDigitPosition(pos))
        ++pos;
    return pos;
}

int TMaskEditModel::DigitBefore(int pos) const {
    do
        --pos;
    while (pos >= 0 && !IsDigitPosition(pos));
    return pos;
}

// One character boundary further, two when the character passed is a separator,
// so that every step takes in or gives up one digit.
int TMaskEditModel::StepRight(int boundary) const {
    if (boundary >= Length())
        return Length();
    return std::min(boundary + (IsDigitPosition(boundary) ? 1 : 2), Length());
}

int TMaskEditModel::StepLeft(int boundary) const {
    if (boundary <= 0)
        return 0;
    return std::max(boundary - (IsDigitPosition(boundary - 1) ? 1 : 2), 0);
}

// fiveShown: the field shows five year positions, which any year part of five
// characters keeps, so that the field's own text written back stays as it is.
std::string TMaskEditModel::Fit(std::string_view value, bool fiveShown) const {
    std::string_view parts[3];
    // A missing separator leaves the later parts empty: "12" becomes "12/__/____". Separators
    // after the second stay in the year part and turn into blanks there.
    for (int i = 0; i < 2; ++i) {
        const std::size_t at = value.find(separator_);
        parts[i] = value.substr(0, at);
        value = at == std::string_view::npos ? std::string_view() : value.substr(at + 1);
    }
    parts[2] = value;
    // A year part with a blank, such as "1234_", is kept whole only if five positions are shown;
    // otherwise it is cut to "234_".
    const bool fiveYear = parts[2].size() == 5 && (fiveShown || std::all_of(parts[2].begin(), parts[2].end(), IsDigit));
    return FitPart(parts[0], 2) + separator_ + FitPart(parts[1], 2) + separator_ + FitPart(parts[2], fiveYear ? 5 : 4);
}

void TMaskEditModel::Collapse(int pos) { caret_ = anchor_ = DigitAtOrAfter(std::clamp(pos, 0, Length())); }

// A range of at most one character is no selection but the caret on it.
void TMaskEditModel::Select(int anchor, int caret) {
    anchor = std::clamp(anchor, 0, Length());
    caret = std::clamp(caret, 0, Length());
    if (std::abs(anchor - caret) <= 1) {
        Collapse(std::min(anchor, caret));
        return;
    }
    anchor_ = anchor;
    caret_ = caret;
}

// Fires no change event: the caller does so when this returns true. Collapse has to follow the
// loop, which still reads the length from the old ends.
bool TMaskEditModel::BlankSelection() {
    if (anchor_ == caret_)
        return false;
    const int start = SelStart();
    for (int pos = start; pos < start + SelLength(); ++pos)
        if (IsDigitPosition(pos))
            shown_[static_cast<std::size_t>(pos)] = kBlank;
    Collapse(start);
    modified_ = true;
    return true;
}

void TMaskEditModel::Replace(const std::string &next, bool byUser) {
    shown_ = next;
    // A paste becomes the restore text too, so an Escape after it keeps the pasted characters.
    restore_ = shown_;
    modified_ = byUser;
    // Clamps the old ends to the new length: when 11 characters become 10, a caret at 11 moves to
    // 10.
    Select(anchor_, caret_);
    Changed();
}

void TMaskEditModel::Changed() {
    if (onChange_)
        onChange_();
}

void TMaskEditModel::SetText(std::string_view value) {
    const std::string next = Fit(value, Length() == 11);
    if (next != shown_)
        Replace(next, false);
}

void TMaskEditModel::Enter() { restore_ = shown_; }

void TMaskEditModel::SelectAll() {
    anchor_ = 0;
    caret_ = Length();
}

void TMaskEditModel::Click(int index) { Collapse(index); }

void TMaskEditModel::Drag(int pressIndex, int boundary) {
    const int press = std::clamp(pressIndex, 0, Length());
    // Press 4 with boundary 7 selects from 4 to 7; press 4 with boundary 2 selects from 5 to 2, so
    // character 4 is inside both times.
    if (boundary > press)
        Select(press, boundary);
    else
        Select(press + 1, boundary);
}

void TMaskEditModel::Move(TMove move, bool extend) {
    // Going right, Collapse skips the separator, from 1 over 2 to 3. Going left, DigitBefore has
    // to skip it, since Collapse would send 2 back to 3.
    if (!extend) {
        const bool selected = anchor_ != caret_;
        switch (move) {
        case TMove::Left: Collapse(selected ? SelStart() : std::max(DigitBefore(caret_), 0)); break;
        case TMove::Right: Collapse(selected ? SelStart() + SelLength() : caret_ + 1); break;
        case TMove::Home: Collapse(0); break;
        case TMove::End: Collapse(Length()); break;
        }
        return;
    }
    int anchor = anchor_;
    int caret = caret_;
    if (anchor == caret && caret < Length()) {
        // The caret's character is already highlighted: grow from its far side.
        if (move == TMove::Left || move == TMove::Home)
            anchor = caret + 1;
        else
            caret = caret + 1;
    }
    // Shift+Left with the caret on 3 starts from anchor 4, and StepLeft passes the separator to 1:
    // characters 1 to 3 are selected.
    switch (move) {
    case TMove::Left: caret = StepLeft(caret); break;
    case TMove::Right: caret = StepRight(caret); break;
    case TMove::Home: caret = 0; break;
    case TMove::End: caret = Length(); break;
    }
    Select(anchor, caret);
}

TMaskEditModel::TAnswer TMaskEditModel::Type(char c) {
    // Runs before c is examined, so a refused letter also blanks the selection.
    if (BlankSelection())
        Changed();
    if (IsDigit(c)) {
        if (caret_ < Length()) {
            shown_[static_cast<std::size_t>(caret_)] = c;
            Collapse(caret_ + 1);
            modified_ = true;
            Changed();
        }
        return TAnswer::Done;
    }
    if (c == separator_) {
        const std::size_t next = shown_.find(separator_, static_cast<std::size_t>(caret_));
        if (next == std::string::npos)
            return TAnswer::Beep;
        Collapse(static_cast<int>(next) + 1);
        return TAnswer::Done;
    }
    return TAnswer::Beep;
}

void TMaskEditModel::Delete() {
    if (BlankSelection()) {
        Changed();
    } else if (caret_ < Length()) {
        shown_[static_cast<std::size_t>(caret_)] = kBlank;
        modified_ = true;
        Changed();
    }
}

void TMaskEditModel::Backspace() {
    if (BlankSelection()) {
        Changed();
        return;
    }
    const int pos = DigitBefore(caret_);
    if (pos < 0)
        return;
    shown_[static_cast<std::size_t>(pos)] = kBlank;
    Collapse(pos);
    modified_ = true;
    Changed();
}

void TMaskEditModel::Paste(std::string_view clip) {
    // Built in a copy, so that blanking the selection and laying the clip over it make one change.
    // In an empty field from 0, "12312024" gives "12/31/2024", but "1/2/2024" gives "1_/2_/2024":
    // each separator there falls on a digit position and blanks it.
    std::string next = shown_;
    int pos = caret_;
    if (anchor_ != caret_) {
        pos = SelStart();
        for (int p = pos; p < pos + SelLength(); ++p)
            if (IsDigitPosition(p))
                next[static_cast<std::size_t>(p)] = kBlank;
        pos = DigitAtOrAfter(pos);
    }
    for (char c : clip) {
        if (pos >= Length())
            break;
        if (!IsDigitPosition(pos)) {
            ++pos; // a separator is never last, so pos is a digit position again
            if (c == separator_)
                continue;
        }
        next[static_cast<std::size_t>(pos++)] = IsDigit(c) ? c : kBlank;
    }
    // Comes before Replace so that the change event finds the caret in its final place; it moves
    // even if the text stays the same.
    Collapse(pos);
    if (next != shown_)
        Replace(next, true);
}

std::string TMaskEditModel::Copy() const {
    return shown_.substr(static_cast<std::size_t>(HighlightStart()), static_cast<std::size_t>(HighlightLength()));
}

TMaskEditModel::TAnswer TMaskEditModel::Escape() {
    if (!modified_)
        return TAnswer::Unused;
    // Needed on its own: a modified field can hold the restore text again, and then Replace is not
    // called.
    modified_ = false;
    if (restore_ != shown_)
        Replace(restore_, false);
    return TAnswer::Done;
}

bool TMaskEditModel::Check() {
    if (!modified_)
        return true;
    // A failed check leaves modified_ set, so the next one tests the text again.
    for (int pos = 0; pos < Length(); ++pos) {
        if (Kind(pos) == TPosition::RequiredDigit && shown_[static_cast<std::size_t>(pos)] == kBlank) {
            Collapse(pos);
            return false;
        }
    }
    return true;
}

} // namespace tovanel::platform

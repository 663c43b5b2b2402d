// The date field's editing rules under any sequence of operations. Byte 0 is
// the sDate value the separator comes from; every later byte is typed as a
// character, except these, which name an operation (n, i, j: the bytes after
// it, i and j read as signed positions):
//   00 c   type c (any byte)        0d     select all
//   01     Delete                   0e n.. code write of the next n % 16 bytes
//   02     Backspace                0f n.. paste of the next n % 16 bytes
//   03-06  Left, Right, Home, End   10     copy        11  paste of the copy
//   07-0a  the same with Shift      12     Escape      13  focus in
//   0b i   click at i               14     focus in by Tab (selects all)
//   0c i j drag from i to j         15     the check on leaving or Enter
//   16     code write of Shown()    17     code write of Text()
//   18 + 8 bytes, 19 + 9 bytes: code write of a date, mm dd yyyy or mm dd yyyyy,
//          a digit from each byte ('0' gives 0), the separator between the parts
// After each operation the positions keep their shape, caret and selection stay
// in bounds, and the change events, Modified(), Escape's restore text and the
// check agree with the field's rules. Any disagreement aborts, naming the
// operation and the field before and after it.
#include "core/date_settings.h"
#include "fuzz_check.h"
#include "platform/mask_edit_model.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

using tovanel::fuzz::Require;
using tovanel::platform::TMaskEditModel;
using TAnswer = TMaskEditModel::TAnswer;
using TMove = TMaskEditModel::TMove;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSeparatorPosition(int pos) { return pos == 2 || pos == 5; }

// The part of a code write after its second separator, empty without two.
std::string_view YearPart(std::string_view value, char separator) {
    for (int i = 0; i < 2; ++i) {
        const std::size_t at = value.find(separator);
        if (at == std::string_view::npos)
            return {};
        value.remove_prefix(at + 1);
    }
    return value;
}

class TReader {
public:
    explicit TReader(std::string_view bytes) : bytes_(bytes) {}
    bool AtEnd() const { return bytes_.empty(); }
    // Past the end every byte reads as 0.
    std::uint8_t Byte() {
        if (bytes_.empty())
            return 0;
        const auto b = static_cast<std::uint8_t>(bytes_.front());
        bytes_.remove_prefix(1);
        return b;
    }
    int Position() { return static_cast<std::int8_t>(Byte()); }
    std::string Bytes(std::size_t n) {
        const std::string_view taken = bytes_.substr(0, n);
        bytes_.remove_prefix(taken.size());
        return std::string(taken);
    }

private:
    std::string_view bytes_;
};

// The field as an operation found it.
struct TBefore {
    std::string shown;
    int caret = 0;
    int selStart = 0;
    int selLength = 0;
    bool modified = false;
};

// What an operation may do to the text: a key blanks positions or puts its
// digit in, a paste lays any text over it, a whole-text write (code, Escape)
// replaces it, anything else leaves it.
enum class TKind { Key, Paste, Write, Escape, Still };

class TRun {
public:
    explicit TRun(char separator)
        : separator_(separator), model_(separator, [this] { Changed(); }), restore_(model_.Shown()) {
        RequireShape();
    }

    void Step(TReader &in) {
        before_ = {model_.Shown(), model_.Caret(), model_.SelStart(), model_.SelLength(), model_.Modified()};
        const int length = model_.Length();
        events_ = 0;
        ++steps_;
        op_ = in.Byte();
        switch (op_) {
        case 0x00: Type(static_cast<char>(in.Byte())); return;
        case 0x01: // Delete and Backspace fire once when they blank a position, blank or not
            model_.Delete();
            Judge(TKind::Key, before_.selLength > 0 || before_.caret < length ? 1 : 0);
            return;
        case 0x02:
            model_.Backspace();
            Judge(TKind::Key, before_.selLength > 0 || before_.caret > 0 ? 1 : 0);
            return;
        case 0x03:
        case 0x04:
        case 0x05:
        case 0x06:
        case 0x07:
        case 0x08:
        case 0x09:
        case 0x0a: model_.Move(static_cast<TMove>((op_ - 0x03) % 4), op_ >= 0x07); break;
        case 0x0b:
            model_.Click(in.Position());
            Expect(model_.SelLength() == 0, "click left a selection");
            break;
        case 0x0c: {
            const int press = in.Position();
            model_.Drag(press, in.Position());
            break;
        }
        case 0x0d:
            model_.SelectAll();
            Expect(model_.SelStart() == 0 && model_.SelLength() == length, "select all missed a position");
            break;
        case 0x0e: Write(in.Bytes(in.Byte() % 16)); return;
        case 0x0f: Paste(in.Bytes(in.Byte() % 16)); return;
        case 0x10:
            clipboard_ = model_.Copy();
            Expect(clipboard_ == model_.Shown().substr(static_cast<std::size_t>(model_.HighlightStart()),
                                                       static_cast<std::size_t>(model_.HighlightLength())),
                   "copy is not the highlighted characters");
            break;
        case 0x11: Paste(clipboard_); return;
        case 0x12: Escape(); return;
        case 0x13:
        case 0x14:
            model_.Enter();
            restore_ = model_.Shown();
            if (op_ == 0x14)
                model_.SelectAll();
            break;
        case 0x15: Check(); return;
        case 0x16:
        case 0x17: WriteBack(op_ == 0x16 ? model_.Shown() : model_.Text()); return;
        case 0x18:
        case 0x19: Write(DateText(in, op_ == 0x19)); return;
        default: Type(static_cast<char>(op_)); return;
        }
        Judge(TKind::Still, 0);
    }

private:
    void Changed() {
        ++events_;
        RequireShape(); // each event sees a whole field
    }

    // A character key: a selection is blanked first (one event even when it was
    // blank), then a digit is entered where the caret landed (one more, even when
    // equal to the digit it replaces); the separator jumps to the next part.
    void Type(char c) {
        const TAnswer answer = model_.Type(c);
        const bool selected = before_.selLength > 0;
        int at = selected ? before_.selStart : before_.caret;
        if (selected && IsSeparatorPosition(at))
            ++at;
        const bool digit = IsDigit(c);
        const bool entered = digit && at < static_cast<int>(before_.shown.size());
        Judge(TKind::Key, (selected ? 1 : 0) + (entered ? 1 : 0), digit ? c : '_');
        if (entered)
            Expect(model_.Shown()[static_cast<std::size_t>(at)] == c, "digit not where the caret was");
        if (digit)
            Expect(answer == TAnswer::Done, "digit refused");
        else if (c == separator_ && at < 5)
            Expect(answer == TAnswer::Done && model_.Caret() == (at < 2 ? 3 : 6) && model_.SelLength() == 0,
                   "separator did not jump to the next part");
        else
            Expect(answer == TAnswer::Beep, "taken though neither a digit nor a separator jump");
    }

    void Write(const std::string &value) {
        model_.SetText(value);
        // Five year positions for five digits, and for five characters while five are shown.
        const std::string_view year = YearPart(value, separator_);
        const bool five = year.size() == 5 && (before_.shown.size() == 11 ||
                                               year.find_first_not_of("0123456789") == std::string_view::npos);
        Expect(model_.Length() == (five ? 11 : 10), "code write gave the wrong number of positions");
        Judge(TKind::Write, model_.Shown() != before_.shown ? 1 : 0);
    }

    // The field's own text written back from code does nothing at all.
    void WriteBack(const std::string &value) {
        model_.SetText(value);
        Judge(TKind::Still, 0);
        ExpectSameSelection("code write of the field's own text moved the caret");
    }

    void Paste(const std::string &clip) {
        model_.Paste(clip);
        Judge(TKind::Paste, model_.Shown() != before_.shown ? 1 : 0);
        const std::size_t from = static_cast<std::size_t>(before_.selLength > 0 ? before_.selStart : before_.caret);
        Expect(model_.Shown().compare(0, from, before_.shown, 0, from) == 0, "paste changed the text before the caret");
    }

    void Escape() {
        const TAnswer answer = model_.Escape();
        if (!before_.modified) {
            Expect(answer == TAnswer::Unused, "Escape taken in an unmodified field");
            Judge(TKind::Still, 0);
            ExpectSameSelection("Escape in an unmodified field moved the caret");
            return;
        }
        Expect(answer == TAnswer::Done && model_.Shown() == restore_, "Escape did not bring back the restore text");
        Judge(TKind::Escape, model_.Shown() != before_.shown ? 1 : 0);
    }

    // Fails exactly when the field is modified and one of the first four year
    // positions is empty, with the caret then on the first empty one; a fifth
    // year position may stay empty.
    void Check() {
        const std::size_t empty = before_.shown.find('_', 6);
        const bool fails = before_.modified && empty < 10;
        const bool passed = model_.Check();
        Expect(passed == !fails, fails ? "check passed an empty year position" : "check failed a complete year");
        Judge(TKind::Still, 0);
        if (fails)
            Expect(model_.Caret() == static_cast<int>(empty) && model_.SelLength() == 0,
                   "failed check left the caret off the first empty year position");
        else
            ExpectSameSelection("passed check moved the caret");
    }

    std::string DateText(TReader &in, bool fiveDigitYear) const {
        std::string text;
        for (int i = 0; i < (fiveDigitYear ? 9 : 8); ++i) {
            if (i == 2 || i == 4)
                text += separator_;
            text += static_cast<char>('0' + (in.Byte() + 2) % 10);
        }
        return text;
    }

    // The events the operation had to fire, and what it may have done to the
    // text, Modified() and the restore text. digit: the digit a key puts in.
    void Judge(TKind kind, int expected, char digit = '_') {
        Expect(events_ <= 2, "more than two change events for one operation");
        Expect(events_ == expected, events_ < expected ? "change event missing" : "change event fired with no reason");
        RequireShape();
        const std::string &shown = model_.Shown();
        const bool changed = shown != before_.shown;
        Expect(!changed || events_ > 0, "text changed without a change event");
        if (kind != TKind::Write && kind != TKind::Escape)
            Expect(shown.size() == before_.shown.size(), "the number of positions changed");
        switch (kind) {
        case TKind::Key:
            // No key shifts characters: a position changes only to a blank or the digit typed.
            for (std::size_t i = 0; i < shown.size(); ++i)
                Expect(shown[i] == before_.shown[i] || shown[i] == '_' || shown[i] == digit,
                       "a key put in something other than a blank or its digit");
            [[fallthrough]];
        case TKind::Paste:
            Expect(model_.Modified() == (before_.modified || events_ > 0), "Modified() does not follow the edits");
            break;
        case TKind::Write:
            Expect(model_.Modified() == (before_.modified && !changed), "Modified() after a code write");
            break;
        case TKind::Escape: Expect(!model_.Modified(), "still modified after Escape"); break;
        case TKind::Still:
            Expect(!changed, "the text changed with no key and no write");
            Expect(model_.Modified() == before_.modified, "Modified() changed with the text unchanged");
            break;
        }
        // Every whole-text write that changes the text becomes the restore text.
        if (changed && kind != TKind::Key)
            restore_ = shown;
    }

    void ExpectSameSelection(const char *what) {
        Expect(model_.Caret() == before_.caret && model_.SelStart() == before_.selStart &&
                   model_.SelLength() == before_.selLength,
               what);
    }

    void RequireShape() {
        const std::string &shown = model_.Shown();
        const int length = model_.Length();
        Expect(length == static_cast<int>(shown.size()) && (length == 10 || length == 11),
               "the field holds other than 10 or 11 positions");
        const std::string text = model_.Text();
        Expect(text.size() == shown.size(), "Text() and Shown() differ in length");
        for (int pos = 0; pos < length; ++pos) {
            const char c = shown[static_cast<std::size_t>(pos)];
            Expect(IsSeparatorPosition(pos) ? c == separator_ : IsDigit(c) || c == '_',
                   "a position holds what its kind does not allow");
            Expect(text[static_cast<std::size_t>(pos)] == (c == '_' ? ' ' : c), "Text() is not Shown() with spaces");
        }
        const int start = model_.SelStart();
        const int selLength = model_.SelLength();
        const int caret = model_.Caret();
        Expect(start >= 0 && start + selLength <= length && (caret == start || caret == start + selLength),
               "caret or selection out of bounds");
        Expect(selLength != 1, "a selection of one character");
        Expect(selLength > 0 || caret == length || !IsSeparatorPosition(caret), "caret on a separator");
        Expect(model_.HighlightStart() >= 0 && model_.HighlightStart() + model_.HighlightLength() <= length,
               "highlight out of bounds");
    }

    void Expect(bool holds, const char *what) const {
        if (holds)
            return;
        char where[160];
        std::snprintf(where, sizeof where,
                      "operation %d (byte %02x) from %s caret %d sel %d+%d%s to %s caret %d sel %d+%d", steps_, op_,
                      before_.shown.c_str(), before_.caret, before_.selStart, before_.selLength,
                      before_.modified ? " modified" : "", model_.Shown().c_str(), model_.Caret(), model_.SelStart(),
                      model_.SelLength());
        Require(false, what, where);
    }

    const char separator_;
    TMaskEditModel model_;
    TBefore before_;
    int steps_ = 0;
    std::uint8_t op_ = 0;
    int events_ = 0;
    std::string restore_; // what Escape in a modified field must bring back
    std::string clipboard_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    TRun run(tovanel::core::SettingsFromIntl({std::string(1, input[0]), std::nullopt}).Separator);
    TReader in(input.substr(1));
    while (!in.AtEnd())
        run.Step(in);
    return 0;
}

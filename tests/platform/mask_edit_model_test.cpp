// The date field's editing rules, as tables of keystrokes.
//
// A field is written as a picture: its shown text with the caret marked by "|"
// before the caret's character (at the end: behind the text), or a selection
// marked "[...>" (caret at the right end) or "<...]" (caret at the left end).
// Keys: a plain character is typed; {Del} {BS} {Esc} {Left} {Right} {Home} {End},
// {S-Left} ... with Shift; {Paste:text}; {Set:text} a write from code; {In} the
// focus enters; {Tab} the focus enters with Tab; {Click:i}; {Drag:press,boundary};
// {Check} the check on leaving (a failure beeps, as the widget does).
#include "platform/mask_edit_model.h"

#include "core/date_text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tovanel::platform {
namespace {

// Anchor and caret are boundaries between characters, from 0 to the length of text, not character
// indexes. Equal values mean a plain caret; otherwise the lower one is the left end of the
// selection, whichever of the two it is.
struct TPicture {
    std::string text;
    int anchor = 0;
    int caret = 0;
};

// Splits a picture into its plain text and two boundaries. Marks are not copied, so the length of
// the text gathered so far is the position a mark stands for: "0[3/0>5/2024" gives "03/05/2024"
// with anchor 1 and caret 4. A picture without marks leaves both at 0.
TPicture ParsePicture(const std::string &picture) {
    TPicture p;
    for (char c : picture) {
        const int here = static_cast<int>(p.text.size());
        switch (c) {
        case '|': p.anchor = p.caret = here; break;
        // Square brackets set the anchor and angle brackets the caret, whichever side they stand
        // on, so "0<3/0]5/2024" gives caret 1 and anchor 4. Mark characters can therefore not be
        // part of a field's text.
        case '[': p.anchor = here; break;
        case '>': p.caret = here; break;
        case '<': p.caret = here; break;
        case ']': p.anchor = here; break;
        default: p.text += c; break;
        }
    }
    return p;
}

// The reverse of ParsePicture, built from what the model reports. One string comparison then
// checks text, caret, selection and the direction of the selection together.
std::string Picture(const TMaskEditModel &m) {
    std::string s = m.Shown();
    const auto start = static_cast<std::size_t>(m.SelStart());
    const auto end = start + static_cast<std::size_t>(m.SelLength());
    if (m.SelLength() == 0)
        return s.insert(static_cast<std::size_t>(m.Caret()), "|");
    // With a selection present, the caret can equal its start only when it sits at the left end,
    // so this one comparison gives the direction.
    const bool caretLeft = m.Caret() == m.SelStart();
    // The end mark goes in first. Inserting at start beforehand would push the characters behind
    // it one place to the right, and end would then point one character too early.
    s.insert(end, caretLeft ? "]" : ">");
    s.insert(start, caretLeft ? "<" : "[");
    return s;
}

// A model with a change counter that records the text each change event sees.
struct TField {
    // The callback keeps a pointer to this field and reads model and appends to seen, so a field
    // has to stay where it was built. Because seen is initialised after model, the callback must
    // not run while the model is being constructed.
    explicit TField(char separator = '/') : model(separator, [this] { seen.push_back(model.Shown()); }) {}
    TMaskEditModel model;
    // One entry per change event, so its size is the number of events and its order shows the
    // texts in between.
    std::vector<std::string> seen;
    // Counts refused characters and failed checks together. SetUp leaves it alone, so it adds up
    // over several set-ups of one field.
    int beeps = 0;

    // Brings the model to a picture through its public calls: first the text, then a click or a
    // drag for the caret. The text has to come first, since the mouse positions refer to it.
    void SetUp(const std::string &picture) {
        const TPicture p = ParsePicture(picture);
        model.SetText(p.text);
        // Drag takes the pressed character and the boundary reached. Going right, the pressed
        // character starts at the anchor; going left it is the one before the anchor, because it
        // stays selected. "0<3/0]5/2024" has anchor 4 and caret 1, so it is set up with Drag(3,
        // 1).
        if (p.anchor == p.caret)
            model.Click(p.caret);
        else if (p.caret > p.anchor)
            model.Drag(p.anchor, p.caret);
        else
            model.Drag(p.anchor - 1, p.caret);
        // Not every picture is a state the model can be in: a caret on a separator moves to the
        // next digit, and a one-character selection becomes a caret. A row starting from such a
        // picture is reported here. ASSERT_EQ returns from SetUp only, so the calling test still
        // goes on.
        ASSERT_EQ(Picture(model), picture) << "the start picture cannot be set up";
        // Writing the start text may itself fire a change event, which must not count towards the
        // events the test expects.
        seen.clear();
    }

    // Plays the keys from left to right. A character outside braces goes to Type, and a braced
    // token goes to Key. An opening brace always starts a token, so it cannot be typed as a
    // character.
    void Press(const std::string &keys) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] != '{') {
                if (model.Type(keys[i]) == TMaskEditModel::TAnswer::Beep)
                    ++beeps;
                continue;
            }
            // A token must be closed and ends at the first closing brace, so an argument cannot
            // contain one. For "{Click:7}" at i = 0, close is 8 and the token is the 7 characters
            // from index 1, "Click:7".
            const std::size_t close = keys.find('}', i);
            const std::string token = keys.substr(i + 1, close - i - 1);
            // Leaves i on the closing brace, and the loop's own increment then moves on to the
            // next key.
            i = close;
            Key(token);
        }
    }

    // Carries out one token without its braces. An unknown name throws, so a misspelt key fails
    // its row instead of being passed over. For Drag, std::stoi stops at the comma, so "4,1" gives
    // 4 for the pressed character, and the part after the comma gives the boundary 1.
    void Key(const std::string &token) {
        using M = TMaskEditModel::TMove;
        // Splits at the first colon, so an argument may contain further colons. Without a colon,
        // substr takes the whole token as the name and the argument is empty, the same as for
        // "{Paste:}".
        const std::size_t colon = token.find(':');
        const std::string name = token.substr(0, colon);
        const std::string arg = colon == std::string::npos ? "" : token.substr(colon + 1);
        // True when the name begins with "S-"; "Set" does not match. Shift is handed on only to
        // the four caret moves, and the other keys ignore it.
        const bool shift = name.rfind("S-", 0) == 0;
        const std::string key = shift ? name.substr(2) : name;
        if (key == "Left")
            model.Move(M::Left, shift);
        else if (key == "Right")
            model.Move(M::Right, shift);
        else if (key == "Home")
            model.Move(M::Home, shift);
        else if (key == "End")
            model.Move(M::End, shift);
        else if (key == "Del")
            model.Delete();
        else if (key == "BS")
            model.Backspace();
        else if (key == "Esc")
            model.Escape();
        else if (key == "Paste")
            model.Paste(arg);
        else if (key == "Set")
            model.SetText(arg);
        else if (key == "In")
            model.Enter();
        else if (key == "Tab") {
            // Enter comes first, as for {In}, and makes the present text the one Escape goes back
            // to. Selecting everything afterwards is why the next typed digit blanks the whole
            // field.
            model.Enter();
            model.SelectAll();
        } else if (key == "Click")
            model.Click(std::stoi(arg));
        else if (key == "Drag")
            model.Drag(std::stoi(arg), std::stoi(arg.substr(arg.find(',') + 1)));
        else if (key == "Check")
            beeps += model.Check() ? 0 : 1;
        else
            throw std::invalid_argument("unknown key {" + token + "}");
    }
};

// One line of the keystroke table. The start and expected strings are pictures, keys is read by
// Press, and both counters cover just the keys, not the set-up.
struct TKeysRow {
    // Also becomes the last part of the test's name, so it must be unique within the table and
    // made of letters and digits.
    const char *name;
    const char *start;
    const char *keys;
    const char *expected;
    // Counts events, not differences in text: a typed digit equal to the one it replaces still
    // adds one.
    int changes;
    int beeps;
};

// GoogleTest finds this overload through the row's namespace and prints the name in place of the
// struct's raw bytes.
void PrintTo(const TKeysRow &row, std::ostream *os) { *os << row.name; }

// The change counts follow from the steps inside a key. "{Tab}01152005" gives 9: one for blanking
// the selection and eight for the digits. "{Tab}011520{Check}{Esc}" gives 8: one blanking, six
// digits and the restoring write, while the failed check adds a beep and moves the caret to the
// first empty year position, 8. A paste is a single write, so it fires once at most, and not at
// all when the text stays the same.
const TKeysRow kKeysRows[] = {
    // Typing: overwrite, digits only, the caret jumps over separators.
    {"DateTypedDigitByDigit", "|__/__/____", "01152005", "01/15/2005|", 8, 0},
    {"DigitJumpsOverSeparator", "__/_|_/____", "5", "__/_5/|____", 1, 0},
    {"DigitEqualToTheOneReplacedFires", "|03/05/2024", "0", "0|3/05/2024", 1, 0},
    {"DigitBehindTextInsertsNothing", "03/05/2024|", "7", "03/05/2024|", 0, 0},
    {"LetterRefused", "03/0|5/2024", "a", "03/0|5/2024", 0, 1},
    {"SpaceRefused", "03/0|5/2024", " ", "03/0|5/2024", 0, 1},
    {"CtrlVRefused", "03/0|5/2024", "\x16", "03/0|5/2024", 0, 1},
    {"SignRefused", "|__/__/____", "-+", "|__/__/____", 0, 2},
    // A selection of more than one character is blanked before the key is checked.
    {"DigitOverTabSelection", "|03/05/2024", "{Tab}1", "1|_/__/____", 2, 0},
    {"DateTypedOverTabSelection", "|03/05/2024", "{Tab}01152005", "01/15/2005|", 9, 0},
    {"LetterOverTabSelectionBlanksIt", "|03/05/2024", "{Tab}a", "|__/__/____", 1, 1},
    {"CtrlCOverSelectionBlanksIt", "0[3/0>5/2024", "\x03", "0|_/_5/2024", 1, 1},
    {"DigitOverSelectionStartingOnSeparator", "03[/0>5/2024", "7", "03/7|5/2024", 2, 0},
    {"SelectionOfBlanksStillFires", "[__/__/____>", "a", "|__/__/____", 1, 1},
    // The separator moves to the next part in month and day, and is refused in the year.
    {"SeparatorJumpFromMonth", "|__/__/____", "1/", "1_/|__/____", 1, 0},
    {"SeparatorJumpFromDay", "__/|__/____", "/", "__/__/|____", 0, 0},
    {"SeparatorJumpFromLastDayPosition", "12/3|_/____", "/", "12/3_/|____", 0, 0},
    {"SeparatorRefusedInYear", "__/__/2|___", "/", "__/__/2|___", 0, 1},
    {"SeparatorRefusedBehindText", "03/05/2024|", "/", "03/05/2024|", 0, 1},
    {"SeparatorOverSelectionBlanksThenJumps", "|03/05/2024", "{Tab}/", "__/|__/____", 1, 0},
    {"ShortPartsTypedWithSeparators", "|__/__/____", "1/5/2005", "1_/5_/2005|", 6, 0},
    // Delete and Backspace blank, never shift.
    {"DeleteBlanksCaretCharacter", "03/|05/2024", "{Del}", "03/|_5/2024", 1, 0},
    {"DeleteOnBlankPositionFires", "|__/__/____", "{Del}", "|__/__/____", 1, 0},
    {"DeleteBehindTextDoesNothing", "03/05/2024|", "{Del}", "03/05/2024|", 0, 0},
    {"DeleteBlanksSelection", "0[3/0>5/2024", "{Del}", "0|_/_5/2024", 1, 0},
    {"BackspaceBlanksDigitBefore", "03/0|5/2024", "{BS}", "03/|_5/2024", 1, 0},
    {"BackspaceJumpsOverSeparator", "03/|05/2024", "{BS}", "0|_/05/2024", 1, 0},
    {"BackspaceAtFirstPositionDoesNothing", "|03/05/2024", "{BS}", "|03/05/2024", 0, 0},
    {"BackspaceBehindText", "03/05/2024|", "{BS}{BS}", "03/05/20|__", 2, 0},
    {"BackspaceBlanksSelection", "[03/05/2024>", "{BS}", "|__/__/____", 1, 0},
    // Caret keys move over digit positions; with Shift they grow the selection.
    {"RightJumpsOverSeparator", "0|3/05/2024", "{Right}", "03/|05/2024", 0, 0},
    {"LeftJumpsOverSeparator", "03/|05/2024", "{Left}", "0|3/05/2024", 0, 0},
    {"LeftAtFirstPositionStays", "|03/05/2024", "{Left}", "|03/05/2024", 0, 0},
    {"RightGoesBehindText", "03/05/202|4", "{Right}{Right}", "03/05/2024|", 0, 0},
    {"LeftFromBehindText", "03/05/2024|", "{Left}", "03/05/202|4", 0, 0},
    {"EndGoesBehindText", "03/0|5/2024", "{End}", "03/05/2024|", 0, 0},
    {"HomeGoesToFirstPosition", "03/0|5/2024", "{Home}", "|03/05/2024", 0, 0},
    {"LeftCollapsesSelectionToStart", "0[3/0>5/2024", "{Left}", "0|3/05/2024", 0, 0},
    {"RightCollapsesSelectionToEnd", "0[3/0>5/2024", "{Right}", "03/0|5/2024", 0, 0},
    {"RightAfterTabGoesBehindText", "|03/05/2024", "{Tab}{Right}", "03/05/2024|", 0, 0},
    {"ShiftRightTakesNextDigit", "|03/05/2024", "{S-Right}", "[03>/05/2024", 0, 0},
    {"ShiftRightOverSeparator", "|03/05/2024", "{S-Right}{S-Right}", "[03/0>5/2024", 0, 0},
    {"ShiftLeftOverSeparator", "03/|05/2024", "{S-Left}", "0<3/0]5/2024", 0, 0},
    {"ShiftLeftAtFirstPositionStays", "|03/05/2024", "{S-Left}", "|03/05/2024", 0, 0},
    {"ShiftLeftFromBehindText", "03/05/2024|", "{S-Left}{S-Left}", "03/05/20<24]", 0, 0},
    {"ShiftBackToOneCharacterIsCaret", "|03/05/2024", "{S-Right}{S-Left}", "|03/05/2024", 0, 0},
    {"ShiftEnd", "03/|05/2024", "{S-End}", "03/[05/2024>", 0, 0},
    {"ShiftHomeKeepsCaretCharacter", "03/0|5/2024", "{S-Home}", "<03/05]/2024", 0, 0},
    // Mouse.
    {"ClickPutsCaretThere", "|03/05/2024", "{Click:7}", "03/05/2|024", 0, 0},
    {"ClickOnSeparatorTakesNextDigit", "|03/05/2024", "{Click:2}", "03/|05/2024", 0, 0},
    {"ClickBehindText", "|03/05/2024", "{Click:14}", "03/05/2024|", 0, 0},
    {"DragRight", "|03/05/2024", "{Drag:1,5}", "0[3/05>/2024", 0, 0},
    {"DragLeftKeepsPressedCharacter", "|03/05/2024", "{Drag:4,1}", "0<3/05]/2024", 0, 0},
    {"DragOverOneCharacterIsCaret", "|03/05/2024", "{Drag:4,5}", "03/0|5/2024", 0, 0},
    // Paste: laid from the caret, separators put in, one change event.
    {"PasteWithSeparators", "|__/__/____", "{Paste:01/15/2005}", "01/15/2005|", 1, 0},
    {"PasteWithoutSeparators", "|__/__/____", "{Paste:01152005}", "01/15/2005|", 1, 0},
    {"PasteOverTabSelection", "|03/05/2024", "{Tab}{Paste:0115}", "01/15/|____", 1, 0},
    {"PasteFromCaret", "03/|05/2024", "{Paste:1}", "03/1|5/2024", 1, 0},
    {"PasteNonDigitsBecomeBlanks", "|03/05/2024", "{Paste:a }", "__/|05/2024", 1, 0},
    {"PasteShortPartLeavesBlank", "|__/__/____", "{Paste:1/15/2005}", "1_/15/2005|", 1, 0},
    {"PasteStopsAtEnd", "03/05/20|24", "{Paste:123456}", "03/05/2012|", 1, 0},
    {"PasteOfSameTextFiresNothing", "|03/05/2024", "{Paste:03}", "03/|05/2024", 0, 0},
    {"PasteEmptyOverSelectionBlanks", "[03/05/2024>", "{Paste:}", "|__/__/____", 1, 0},
    {"PasteBehindTextDoesNothing", "03/05/2024|", "{Paste:1}", "03/05/2024|", 0, 0},
    // Escape writes back the restore text.
    {"EscapeRestoresTextOnEntering", "|03/05/2024", "{Tab}1{Esc}", "0|3/05/2024", 3, 0},
    {"EscapeUnmodifiedDoesNothing", "03/0|5/2024", "{Esc}", "03/0|5/2024", 0, 0},
    {"EscapeAfterFailedCheck", "|03/05/2024", "{Tab}011520{Check}{Esc}", "03/05/20|24", 8, 1},
    {"EscapeToSameTextFiresNothing", "|03/05/2024", "0{Esc}{Check}", "0|3/05/2024", 1, 0},
    {"EnteringReplacesRestoreText", "|03/05/2024", "1{In}2{Esc}", "13/|05/2024", 3, 0},
    {"PasteReplacesRestoreText", "|03/05/2024", "{Tab}{Paste:12}9{Esc}", "12/_|_/____", 3, 0},
    {"CodeWriteReplacesRestoreText", "|03/05/2024", "1{Set:04/29/2025}{Esc}", "0|4/29/2025", 2, 0},
    // The check on leaving: only when modified, only the year.
    {"CheckFailsOnEmptyYear", "|__/__/____", "0115{Check}", "01/15/|____", 4, 1},
    {"CheckGoesToFirstEmptyYearPosition", "01/15/2|005", "{Del}{Check}", "01/15/2|_05", 1, 1},
    {"CheckOfIncompleteYearTyped", "|03/05/2024", "{Tab}011520{Check}", "01/15/20|__", 7, 1},
    {"CheckOfUnmodifiedFieldPasses", "01/15/2|0__", "{Check}", "01/15/2|0__", 0, 0},
    {"CheckIgnoresMonthAndDay", "|03/05/2024", "{Drag:0,5}{Del}{Check}", "|__/__/2024", 1, 0},
    {"CheckHasNoCalendar", "|__/__/____", "99992024{Check}", "99/99/2024|", 8, 0},
    {"CheckAfterCodeWritePasses", "|__/__/____", "1{Set:03/05/2024}{Check}", "0|3/05/2024", 2, 0},
    {"BlanksTypedOverEmptyFieldStillModify", "|__/__/____", "{Tab}a{Check}", "__/__/|____", 1, 2},
    // A five-digit year written from code keeps its fifth position.
    {"FiveDigitYearWithEmptyYearPositionFails", "10/11/100|01", "{Del}{Check}", "10/11/100|_1", 1, 1},
    // Left empty, the fifth year position passes the check: the four digits before it are the year.
    {"FourYearDigitsInFiveYearPositionsPass", "10/11/10001|", "{BS}{Check}", "10/11/1000|_", 1, 0},
    {"FourDigitYearDateTypedOverFiveYearPositions", "|01/01/10000", "{Tab}12312345{Check}", "12/31/2345|_", 9, 0},
    {"FirstYearPositionEmptyBeforeFourDigitsFails", "10/11/|10001", "{Del}{Check}", "10/11/|_0001", 1, 1},
    {"FiveDigitYearTyped", "10/11/1|0001", "2345", "10/11/12345|", 4, 0},
    {"FiveDigitYearWrittenBackToFour", "10/11/10001|", "{Set:03/05/2024}", "03/05/2024|", 1, 0},
    // Its own text written back keeps all five year positions, blanks and all.
    {"FiveYearPositionsKeepOwnShownText", "10/11/10001|", "{BS}{Set:10/11/1000_}", "10/11/1000|_", 1, 0},
    {"FiveYearPositionsKeepOwnTextWithSpace", "10/11/|10001", "{Del}{Set:10/11/ 0001}", "10/11/|_0001", 1, 0},
    {"FiveYearPositionsTakeFiveCharacters", "10/11/10001|", "{Set:1/2/ 1234}", "_1/_2/_1234|", 1, 0},
};

class KeysTest : public ::testing::TestWithParam<TKeysRow> {};

// Runs once per row with a new field, so no text, restore text or counter carries over from one
// row to another.
TEST_P(KeysTest, TextCaretSelectionChangesAndBeeps) {
    const TKeysRow &row = GetParam();
    TField field;
    field.SetUp(row.start);
    field.Press(row.keys);
    EXPECT_EQ(Picture(field.model), row.expected);
    EXPECT_EQ(static_cast<int>(field.seen.size()), row.changes);
    EXPECT_EQ(field.beeps, row.beeps);
}

// The last argument names the tests after their rows rather than by index, so a failure or a
// filter points to a row by name.
INSTANTIATE_TEST_SUITE_P(MaskEditModel, KeysTest, ::testing::ValuesIn(kKeysRows),
                         [](const auto &info) { return std::string(info.param.name); });

// Each change event runs with its own text in place: the blanking before the digit.
TEST(MaskEditModelChanges, BlankingIsSeenBeforeTheDigit) {
    TField field;
    field.SetUp("[03/05/2024>");
    field.Press("1");
    // The set-up's own event is no longer in the list. The single key gives two entries because
    // the selection is blanked as a change of its own, so a handler sees an empty date before the
    // digit arrives.
    EXPECT_EQ(field.seen, (std::vector<std::string>{"__/__/____", "1_/__/____"}));
}

// Unlike typing over a selection, pasting blanks and fills in one write, so the list has no empty
// date in it. The year is blank because the selection covered it and the four pasted digits end
// with the day.
TEST(MaskEditModelChanges, PasteIsSeenOnceAsAWhole) {
    TField field;
    field.SetUp("[03/05/2024>");
    field.Press("{Paste:0115}");
    EXPECT_EQ(field.seen, (std::vector<std::string>{"01/15/____"}));
}

// A four-digit year typed into five year positions reads as that year, blank and all.
TEST(MaskEditModelFiveYearPositions, FourDigitYearTextReadsAsThatYear) {
    TField field;
    // The five-digit year gives the field its fifth year position. The eight digits typed next
    // fill month, day and four year positions, so the fifth stays blank.
    field.SetUp("|01/01/10000");
    field.Press("{Tab}12312345");
    EXPECT_TRUE(field.model.Check());
    // Text gives a blank position as a space where Shown has "_", hence the trailing space.
    EXPECT_EQ(field.model.Text(), "12/31/2345 ");
    // The clock's date differs from the expected one in year, month and day, so a result taken
    // from it instead of from the text would fail the comparison.
    const core::TClock unused = [] { return core::TCivilDate{2024, 3, 5}; };
    EXPECT_EQ(core::DateFromText(field.model.Text(), {}, unused), *core::DayNumber(2345, 12, 31));
    // The year part "2345 " has five characters, one of them blank. Such a part is cut to four in
    // a new field, as in the row FiveCharactersWithBlankAreCut; here it stays because it is the
    // text the field already shows.
    field.model.SetText(field.model.Text());
    EXPECT_EQ(field.model.Shown(), "12/31/2345_") << "its own text written back keeps the five positions";
}

// One write from code into an empty field. The shown and text columns describe the same characters
// and differ only in the blanks, "_" in the one and a space in the other.
struct TWriteRow {
    const char *name;
    const char *value;
    const char *shown;
    const char *text;
};

void PrintTo(const TWriteRow &row, std::ostream *os) { *os << row.name; }

// Parts are aligned to the right: "3/5/24" becomes " 3", " 5" and "  24", and a part that is too
// long keeps its last characters, so "123/456/789012" gives "23", "56" and "9012". "0305" is all
// month and is cut to "05". Behind the second separator everything is year, so in "1/2/3/4" the
// year part "3/4" has its separator turned into a blank and is padded to " 3 4".
const TWriteRow kWriteRows[] = {
    {"DateText", "03/05/2024", "03/05/2024", "03/05/2024"},
    {"StoredEmptyText", "  /  /    ", "__/__/____", "  /  /    "},
    {"ShortPartsPaddedLeft", "3/5/24", "_3/_5/__24", " 3/ 5/  24"},
    {"LongPartsCutLeft", "123/456/789012", "23/56/9012", "23/56/9012"},
    {"FiveDigitYearKept", "10/11/10001", "10/11/10001", "10/11/10001"},
    {"FiveCharactersWithBlankAreCut", "1/2/ 1234", "_1/_2/1234", " 1/ 2/1234"},
    {"MonthWithEmptyDay", "12/  /2024", "12/__/2024", "12/  /2024"},
    {"BlanksInsideParts", " 1/ 2/2024", "_1/_2/2024", " 1/ 2/2024"},
    {"IncompleteYear", "12/21/20  ", "12/21/20__", "12/21/20  "},
    {"NoSeparatorIsAllMonth", "0305", "05/__/____", "05/  /    "},
    {"MissingYearSeparator", "03/05", "03/05/____", "03/05/    "},
    {"ExtraSeparatorInYear", "1/2/3/4", "_1/_2/_3_4", " 1/ 2/ 3 4"},
    {"LettersBecomeBlanks", "ab/1c/2x24", "__/1_/2_24", "  /1 /2 24"},
    {"ShownTextWrittenBack", "_1/_2/2024", "_1/_2/2024", " 1/ 2/2024"},
};

class WriteTest : public ::testing::TestWithParam<TWriteRow> {};

TEST_P(WriteTest, FitsToTheMask) {
    const TWriteRow &row = GetParam();
    TField field;
    field.model.SetText(row.value);
    EXPECT_EQ(field.model.Shown(), row.shown);
    EXPECT_EQ(field.model.Text(), row.text);
    // A new field already shows the empty mask, so a value that fits to it, such as "  /  /    ",
    // changes nothing and fires no event.
    const bool changed = std::string(row.shown) != "__/__/____";
    EXPECT_EQ(field.seen.size(), changed ? 1u : 0u);
    // The same raw value is written again. "3/5/24" is not literally the text shown, but it fits
    // to the same "_3/_5/__24", so the number of events must stay as it was.
    field.model.SetText(row.value);
    EXPECT_EQ(field.seen.size(), changed ? 1u : 0u) << "a write of the text shown does nothing";
}

INSTANTIATE_TEST_SUITE_P(MaskEditModel, WriteTest, ::testing::ValuesIn(kWriteRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MaskEditModelWrite, ClearsModifiedAndKeepsCaret) {
    TField field;
    field.SetUp("|__/__/____");
    field.Press("12");
    // Without this the later check for an unmodified field would also pass if typing had never
    // marked it as modified.
    ASSERT_TRUE(field.model.Modified());
    field.model.SetText("03/05/2024");
    EXPECT_FALSE(field.model.Modified());
    // Typing "12" moved the caret over the separator to position 3, and the write leaves it there.
    EXPECT_EQ(Picture(field.model), "03/|05/2024");
}

TEST(MaskEditModelWrite, EqualTextLeavesModifiedAndRestoreText) {
    TField field;
    field.SetUp("|03/05/2024");
    field.Press("{Tab}1");
    // Exactly what the field shows after the digit was typed over the selection. A differing text
    // would clear the modified mark and become the new restore text; an equal one leaves both
    // alone, so Escape still goes back to "03/05/2024".
    field.model.SetText("1_/__/____");
    EXPECT_TRUE(field.model.Modified());
    field.Press("{Esc}");
    EXPECT_EQ(field.model.Shown(), "03/05/2024");
}

// The copied text is taken as shown, with separators and with "_" for a blank. Without a selection
// it is the one character at the caret, and behind the text it is empty.
TEST(MaskEditModelCopy, CopiesTheHighlightedCharacters) {
    TField field;
    field.SetUp("0[3/0>5/2024");
    EXPECT_EQ(field.model.Copy(), "3/0");
    field.SetUp("03/|_5/2024");
    EXPECT_EQ(field.model.Copy(), "_");
    field.SetUp("03/05/2024|");
    EXPECT_EQ(field.model.Copy(), "");
}

// A plain caret highlights the character it stands on, so the highlight has length 1 although
// nothing is selected, and length 0 behind the text where no character is left.
TEST(MaskEditModelHighlight, CaretCharacterOrSelection) {
    TField field;
    field.SetUp("03/|05/2024");
    EXPECT_EQ(field.model.HighlightStart(), 3);
    EXPECT_EQ(field.model.HighlightLength(), 1);
    field.SetUp("03/05/2024|");
    EXPECT_EQ(field.model.HighlightLength(), 0);
    field.SetUp("0<3/0]5/2024");
    // The highlight starts at the left end whichever side the caret is on: anchor 4 and caret 1
    // give start 1 and length 3.
    EXPECT_EQ(field.model.HighlightStart(), 1);
    EXPECT_EQ(field.model.HighlightLength(), 3);
}

// The system separator stands wherever the mask has "/".
TEST(MaskEditModelSeparator, OtherSeparatorEverywhere) {
    TField field('.');
    EXPECT_EQ(field.model.Shown(), "__.__.____");
    EXPECT_EQ(field.model.Text(), "  .  .    ");
    field.model.SetText("03.05.2024");
    EXPECT_EQ(field.model.Shown(), "03.05.2024");
    field.SetUp("|__.__.____");
    // The digit fills the first month position, "." jumps to the day, and "/" is refused like a
    // letter, which leaves the caret where the jump put it.
    field.Press("1./");
    EXPECT_EQ(Picture(field.model), "1_.|__.____");
    EXPECT_EQ(field.beeps, 1) << "\"/\" is no separator here";
    field.SetUp("|__.__.____");
    field.Press("{Paste:01.15.2005}");
    EXPECT_EQ(field.model.Shown(), "01.15.2005");
    // With no "." in it, the whole value counts as the month, and of its ten characters the last
    // two, "24", are kept.
    field.model.SetText("03/05/2024");
    EXPECT_EQ(field.model.Shown(), "24.__.____") << "without its separator the value is one part";
}

} // namespace
} // namespace tovanel::platform

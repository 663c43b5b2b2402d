// The workbook reader on files LibreOffice saved (fixtures/, remade by fixtures/make.sh)
// and on the faults a farm's file can have.
#include "workbook/workbook.h"

#include "core/calendar.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tovanel::workbook {
namespace {

// Returns a fixture's bytes whole. A file that can't be opened fails the test under its name but
// does not stop it, as ASSERT cannot be used in a function that returns a value; the caller then
// goes on with an empty string.
std::string Fixture(const std::string &name) {
    // Binary, as the zip archives must come through byte for byte, without any newline
    // translation.
    std::ifstream in(std::string(TOVANEL_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), {}};
}

// Reads a sheet to its end, expecting no fault on the way. After a failed opening it returns no
// rows, so callers assert the row count before they index into the result.
std::vector<TRow> Rows(const std::string &bytes, const std::optional<std::string> &sheet = std::nullopt) {
    TFault fault;
    const std::unique_ptr<TSheetReader> reader = TSheetReader::Open(bytes, sheet, fault);
    EXPECT_TRUE(reader) << fault.What;
    std::vector<TRow> rows;
    // The expectation above only records the failure; without this return the loop would go
    // through a null reader.
    if (!reader)
        return rows;
    // One row object is handed to Next again and again, so each row is copied out before the next
    // call.
    for (TRow row; reader->Next(row);)
        rows.push_back(row);
    // Next returns false at a fault as well as at the end of the sheet; only Error tells the two
    // apart.
    EXPECT_EQ(reader->Error().What, "");
    return rows;
}

TEST(Workbook, FormatKinds) {
    // The letters count by their surroundings: mm alone with ss is minutes, so a time, while mmmm
    // is a month, so a date. A code with both a date and a time is a date. Letters in quotes or in
    // a colour's brackets count for nothing: 0" days" and [Red] stay numbers despite their d, y
    // and s.
    const struct {
        const char *code;
        TFormatKind kind;
    } cases[] = {
        {"dd/mm/yyyy", TFormatKind::Date},
        {"dd/mm/yyyy;@", TFormatKind::Date},
        {"[$-409]d-mmm-yy;@", TFormatKind::Date},
        {"mmm\\ yy", TFormatKind::Date},
        {"mmmm", TFormatKind::Date},
        {"yyyy\\-mm\\-dd\\ hh:mm", TFormatKind::Date},
        {"hh:mm", TFormatKind::Time},
        {"mm:ss", TFormatKind::Time},
        {"[h]:mm:ss", TFormatKind::Time},
        {"h:mm AM/PM", TFormatKind::Time},
        {"General", TFormatKind::Number},
        {"0.00", TFormatKind::Number},
        {"[Red]#,##0.00;[Blue]-#,##0.00", TFormatKind::Number},
        {"0\" days\"", TFormatKind::Number},
        {"\"TRUE\";\"TRUE\";\"FALSE\"", TFormatKind::Number},
        {"0.00E+00", TFormatKind::Number},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatKind(c.code), c.kind) << c.code;
    for (const int id : {14, 15, 16, 17, 22})
        EXPECT_EQ(BuiltInFormatKind(id), TFormatKind::Date) << id;
    for (const int id : {18, 19, 20, 21, 45, 46, 47})
        EXPECT_EQ(BuiltInFormatKind(id), TFormatKind::Time) << id;
    // 13, 23, 44 and 48 lie right beside the date and time ids above, so a range that is one too
    // wide fails here.
    for (const int id : {0, 1, 2, 9, 10, 13, 23, 44, 48, 49})
        EXPECT_EQ(BuiltInFormatKind(id), TFormatKind::Number) << id;
}

TEST(Workbook, SerialDays) {
    // In the 1900 system serials up to 59 count from 1 January 1900 as 1, and those from 61 on are
    // one day lower than that count, because 60 is taken by a day that does not exist. No day
    // means that the serial must be refused. In the 1904 system 0 is already a valid day.
    const struct {
        double serial;
        bool system1904;
        std::optional<std::int32_t> day;
    } cases[] = {
        {1, false, core::DayNumber(1900, 1, 1)},
        {59, false, core::DayNumber(1900, 2, 28)},
        {60, false, std::nullopt}, // 29 February 1900, which never was
        {61, false, core::DayNumber(1900, 3, 1)},
        {45000.75, false, core::DayNumber(2023, 3, 15)},
        {45000.9999999999, false, core::DayNumber(2023, 3, 16)}, // a millisecond before midnight rounds to it
        {45000.99998, false, core::DayNumber(2023, 3, 15)},      // 23:59:58
        {0, false, std::nullopt},
        {-1, false, std::nullopt},
        {0, true, core::DayNumber(1904, 1, 1)},
        {43538, true, core::DayNumber(2023, 3, 15)}, // 1462 days short of the 1900 system's
        {-1, true, std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<std::int64_t> day = SerialDay(c.serial, c.system1904);
        // The table's 32-bit day is widened to the type SerialDay's result is held in, and no day
        // stays no day.
        EXPECT_EQ(day, c.day ? std::optional<std::int64_t>(*c.day) : std::nullopt)
            << c.serial << (c.system1904 ? " in 1904" : " in 1900");
    }
}

// One row of cells in several formats, as LibreOffice writes them to each file.
TEST(Workbook, CellsAreWhatTheWorkbookSays) {
    using K = TCellKind;
    // The first three cells, the same in both files. The text is the full date whatever the format
    // shows: mmm yy still gives the day, and a time of 23:59:59 neither shows nor moves the date
    // on.
    const std::vector<std::pair<K, std::string>> common = {
        {K::Date, "2025-09-05"}, // dd/mm/yyyy
        {K::Date, "2025-03-01"}, // mmm yy
        {K::Date, "2025-10-01"}, // a date and a time, 23:59:59
    };
    // The cells after the common ones, where the files differ in the time's seconds and in the
    // last date. Text that looks like a date stays text, and 45000 without a date format stays a
    // number. SerialDay refuses 60, yet the xlsx cell still arrives as a date cell with the text
    // 1900-02-29.
    const struct {
        const char *file;
        std::vector<std::pair<K, std::string>> rest;
    } cases[] = {
        {"formats.xlsx",
         {{K::Time, "14:30:00"},
          {K::Text, "05/09/2025"},
          {K::Number, "45000"},
          {K::Number, "0.25"},
          {K::Date, "1900-03-01"},
          // LibreOffice counts from 1899-12-30 without the phantom day, so its 28 February 1900
          // is Excel's 60, read as Excel reads it: a day that never was, which the herd refuses.
          {K::Date, "1900-02-29"}}},
        {"formats.ods",
         {{K::Time, "14:30"},
          {K::Text, "05/09/2025"},
          {K::Number, "45000"},
          {K::Number, "0.25"},
          {K::Date, "1900-03-01"},
          {K::Date, "1900-02-28"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<TRow> rows = Rows(Fixture(c.file));
        ASSERT_EQ(rows.size(), 1u);
        std::vector<std::pair<K, std::string>> cells;
        for (const TCell &cell : rows[0].Cells)
            cells.emplace_back(cell.Kind, cell.Text);
        std::vector<std::pair<K, std::string>> expected = common;
        expected.insert(expected.end(), c.rest.begin(), c.rest.end());
        EXPECT_EQ(cells, expected);
    }
}

// The herd as the farm keeps it: a leading empty row, an empty column, a formula, a
// boolean, a merged cell, two paragraphs in a cell, and a second sheet; indented.ods is
// herd.ods with line breaks and blanks between its elements, as a program may write them.
TEST(Workbook, RowsOfTheHerd) {
    // The same values are expected from every file, so neither the file format nor the 1904 date
    // system may show in the rows.
    for (const char *file : {"herd.xlsx", "herd.ods", "herd1904.xlsx", "herd1904.ods", "indented.ods"}) {
        SCOPED_TRACE(file);
        const std::vector<TRow> rows = Rows(Fixture(file));
        ASSERT_EQ(rows.size(), 6u);
        // Number is the row's place in the sheet, counted from 1: the empty first row is left out
        // but still counted, so six rows run from 2 to 7.
        EXPECT_EQ(rows[0].Number, 2);
        EXPECT_EQ(rows[5].Number, 7);
        const std::vector<TCell> &bessie = rows[1].Cells;
        ASSERT_EQ(bessie.size(), 9u);
        EXPECT_EQ(bessie[3].Text, "2025-09-05");
        // The empty column keeps its place as an Empty cell; dropping it would shift every later
        // index.
        EXPECT_EQ(bessie[5].Kind, TCellKind::Empty);
        EXPECT_EQ(bessie[6].Text, "11"); // the formula's value
        EXPECT_EQ(bessie[7].Text, "TRUE");
        EXPECT_EQ(bessie[8].Text, "Same pen, \"north\" field");
        EXPECT_EQ(rows[2].Cells.size(), 8u); // the merged cell's second row ends before it
        EXPECT_EQ(rows[2].Cells[3].Text, "2025-10-01");
        // The cell's two paragraphs are joined by a line break.
        EXPECT_EQ(rows[3].Cells[8].Text, "bought in\nsecond line");
        const std::vector<TRow> heifers = Rows(Fixture(file), "Heifers");
        ASSERT_EQ(heifers.size(), 2u);
        EXPECT_EQ(heifers[1].Cells[1].Text, "2025-08-01");
    }
}

// A CFB directory of one entry named so, as an encrypted Office file holds its package.
std::string CompoundFileWith(std::u16string_view name) {
    std::string bytes(1536, '\0');
    bytes.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    // The name is written as UTF-16 with the low byte first; the high bytes stay zero from the
    // fill, so this suits ASCII names only.
    for (std::size_t i = 0; i < name.size(); ++i)
        bytes[1024 + 2 * i] = static_cast<char>(name[i]);
    // The name's length in bytes with its terminator: EncryptedPackage has 16 characters, so (16 +
    // 1) * 2 = 34. Beyond 31 characters the name would leave no room for the terminator before
    // this field.
    bytes[1024 + 64] = static_cast<char>((name.size() + 1) * 2);
    return bytes;
}

TEST(Workbook, RefusedWithWhatToDo) {
    const std::string herd = Fixture("herd.xlsx");
    // Half of herd.xlsx is no longer a zip archive, as the archive's directory stands at its end.
    // Asking for 'heifers' where the sheet is 'Heifers' shows that names are matched by case.
    const struct {
        const char *name;
        std::string bytes;
        std::optional<std::string> sheet;
        std::string what, fix;
    } cases[] = {
        {"an Excel 97-2003 file", Fixture("herd.xls"), std::nullopt,
         "is an Excel 97-2003 workbook (.xls) or another OLE file, which is not read",
         "save it as .xlsx, .ods or CSV (UTF-8) in the spreadsheet program"},
        {"a password", CompoundFileWith(u"EncryptedPackage"), std::nullopt, "is protected by a password",
         "save a copy without the password (or as CSV UTF-8) in the spreadsheet program and read that"},
        {"cut short", herd.substr(0, herd.size() / 2), std::nullopt, "is damaged (Not a zip archive)",
         "open it in the spreadsheet program and save it again"},
        {"a binary workbook", Fixture("binary.xlsb"), std::nullopt,
         "is an Excel binary workbook (.xlsb), which is not read",
         "save it as .xlsx, .ods or CSV (UTF-8) in the spreadsheet program"},
        {"a zip of something else", Fixture("notes.zip"), std::nullopt,
         "is a zip archive but not a workbook (.xlsx or .ods)",
         "give the herd's workbook, or its sheet saved as CSV (UTF-8)"},
        {"a part claiming 2 GiB", Fixture("claims-2gib.ods"), std::nullopt,
         "is refused: its part 'content.xml' unpacks to more than 1 GiB",
         "a herd's workbook is far smaller; save the sheet as CSV (UTF-8) if it is really this large"},
        {"no such sheet in xlsx", herd, "heifers", "has no sheet 'heifers'",
         "its sheets are 'Herd', 'Heifers'; name one with --sheet NAME"},
        {"no such sheet in ods", Fixture("herd.ods"), "Cows", "has no sheet 'Cows'",
         "its sheets are 'Herd', 'Heifers'; name one with --sheet NAME"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFault fault;
        EXPECT_FALSE(TSheetReader::Open(c.bytes, c.sheet, fault));
        EXPECT_EQ(fault.What, c.what);
        EXPECT_EQ(fault.Fix, c.fix);
    }
}

// Damage inside the sheet: rows up to it, then the fault, or the fault at once.
TEST(Workbook, DamageInsideTheSheetStopsTheRows) {
    std::string flipped = Fixture("herd.ods");
    const std::size_t content = flipped.find("content.xml");
    ASSERT_NE(content, std::string::npos);
    // Starting 200 bytes past the name is meant to reach the packed data and leave the entry's
    // name readable, so that the fault comes from unpacking.
    for (std::size_t i = content + 200; i < content + 260; ++i)
        flipped[i] = static_cast<char>(~flipped[i]);
    // Here what is only the beginning of the expected message; the unpacking error's own wording
    // is left open.
    const struct {
        const char *name;
        std::string bytes, what;
    } cases[] = {
        {"compressed data flipped", flipped, "is damaged ("},
        {"a date cell of no date", Fixture("bad-date.ods"),
         "is damaged (a date cell '2025-..-20T08:15:00' at line 2 of 'content.xml')"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFault fault;
        const std::unique_ptr<TSheetReader> reader = TSheetReader::Open(c.bytes, std::nullopt, fault);
        // Either Open refuses the file and has filled in fault, or the rows run until Next stops
        // and the fault is taken from the reader. Both ways are accepted.
        if (reader) {
            for (TRow row; reader->Next(row);) {
            }
            fault = reader->Error();
        }
        EXPECT_TRUE(fault.What.starts_with(c.what)) << fault.What;
        EXPECT_EQ(fault.Fix, "open it in the spreadsheet program and save it again");
    }
}

} // namespace
} // namespace tovanel::workbook

// Spreadsheet workbooks read as rows of cells: Office Open XML (.xlsx) and
// OpenDocument (.ods), one sheet, streamed from the zip (libzip) through the XML
// parser (expat), so that a sheet's rows cost memory only while they are read.
//
// What a cell holds comes from the workbook, never from how its text looks: a
// number shown with a date format, or an ODF date, is a Date cell, written
// YYYY-MM-DD; text that looks like a date stays Text.
//
// Example:
//   TFault fault;
//   auto sheet = TSheetReader::Open(bytes, std::nullopt, fault); // the first sheet
//   TRow row;
//   while (sheet && sheet->Next(row)) ... row.Number, row.Cells[i].Text ...
//   if (sheet && !sheet->Error().What.empty()) ... the workbook broke part-way ...
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovanel::workbook {

// What the first bytes of a file say it is.
enum class TContainer {
    Other,
    Zip,      // "PK\3\4": .xlsx, .ods, or another zip
    Compound, // an OLE compound file: a workbook before 2007 (.xls), or one with a password
};
TContainer ContainerOf(std::string_view head); // the first 8 bytes, or all there are

enum class TCellKind { Empty, Text, Number, Boolean, Date, Time, Error };

struct TCell {
    TCellKind Kind = TCellKind::Empty;
    // Text as written; a number in its shortest exact form ("2.5", "45000"); TRUE or FALSE;
    // a date as YYYY-MM-DD (its time of day dropped); a time of day as H:MM:SS; an error as
    // the workbook shows it ("#DIV/0!"). A formula's cell holds the value last computed.
    std::string Text;
};

struct TRow {
    std::int64_t Number = 0;  // the sheet's row number, from 1
    std::vector<TCell> Cells; // from column A, without the empty cells after the last one
};

// Bounds on what a workbook may make the reader hold or do; past them it is refused.
inline constexpr std::uint64_t kMaxPartBytes = std::uint64_t(1) << 30;         // a part, unpacked
inline constexpr std::uint64_t kMaxSharedStringBytes = std::uint64_t(1) << 28; // the shared strings, kept
inline constexpr std::int64_t kMaxRows = 1 << 20;                              // as many as Excel's sheet
inline constexpr std::size_t kMaxColumns = 1 << 14;

// Why a workbook is not read: what it is, to follow its file's name ("is damaged (...)"), and
// what to do ("open it in the spreadsheet program and save it again").
struct TFault {
    std::string What, Fix;
};

class TSheetReader {
public:
    // The sheet of that name, or the first, of the workbook in bytes, which the reader
    // keeps. Nothing, with fault set, when it is no workbook this reads, is damaged, holds
    // more than the bounds allow, or has no such sheet (the fix lists the sheets).
    static std::unique_ptr<TSheetReader> Open(std::string bytes, const std::optional<std::string> &sheet,
                                              TFault &fault);
    virtual ~TSheetReader() = default;

    // The next row that holds a cell, with its number; false at the end or when the
    // workbook breaks part-way (Error).
    virtual bool Next(TRow &row) = 0;
    // What is empty, or why the reading stopped, as for Open.
    const TFault &Error() const { return error_; }
    const std::string &SheetName() const { return sheetName_; }

protected:
    void SetName(std::string name) { sheetName_ = std::move(name); }
    TFault error_;
    std::string sheetName_;
};

// The day of a spreadsheet date number: days since 1899-12-30 in the 1900 system, whose
// 1 is 1900-01-01 and whose 60 is 29 February 1900, a day that never was; since
// 1904-01-01 in the 1904 system. The fraction is the time of day, rounded to the
// millisecond. None for 60 and what falls before day 1 of the 1900 system or before
// 1904-01-01. Examples: SerialDay(45000.75, false) is 2023-03-15; SerialDay(0, true) 1904-01-01.
std::optional<std::int64_t> SerialDay(double serial, bool system1904);

// Whether an Excel number format shows a date: day, month or year parts (a time beside
// them too), not only a time of day or a plain number. Example: "dd/mm/yyyy;@" yes, "h:mm" no.
enum class TFormatKind { Number, Date, Time };
TFormatKind FormatKind(std::string_view code);
TFormatKind BuiltInFormatKind(int id);

} // namespace tovanel::workbook

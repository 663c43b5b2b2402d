// The workbook reader on arbitrary bytes. Byte 0 even: the rest is the file, as given.
// Byte 0 odd: the rest is a zip built here, its entries stored (not compressed) so that
// mutations reach the XML: entries apart at "\n--\n", each its name, a line end and its
// text. Byte 0's second bit: the second sheet is asked for by name ("Heifers").
// For every input: Open gives a reader or a fault with both parts said; rows come in
// rising numbers from 1 to kMaxRows, each with 1 to kMaxColumns cells, the last not empty,
// no empty cell with text and no other with none but text and errors; a date cell is
// YYYY-MM-DD (more year digits after 9999); a reading that stops says why.
#include "fuzz_check.h"
#include "workbook/workbook.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace tovanel::workbook;
using tovanel::fuzz::Require;

void Put16(std::string &out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string &out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A zip of stored entries, as the ZIP format's local headers and central directory give them.
std::string StoredZip(std::string_view entries) {
    std::string zip, directory;
    unsigned count = 0;
    while (!entries.empty() && count < 64) {
        const std::size_t end = std::min(entries.find("\n--\n"), entries.size());
        std::string_view entry = entries.substr(0, end);
        entries.remove_prefix(std::min(end + 4, entries.size()));
        const std::size_t line = std::min(entry.find('\n'), entry.size());
        const std::string_view name = entry.substr(0, line), data = entry.substr(std::min(line + 1, entry.size()));
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef *>(data.data()), static_cast<uInt>(data.size())));
        const auto offset = static_cast<std::uint32_t>(zip.size());
        const auto header = [&](std::string &out, bool central) {
            Put32(out, central ? 0x02014b50 : 0x04034b50);
            if (central)
                Put16(out, 20);
            Put16(out, 20);
            Put16(out, 0); // flags
            Put16(out, 0); // stored
            Put32(out, 0); // time and date
            Put32(out, crc);
            Put32(out, static_cast<std::uint32_t>(data.size()));
            Put32(out, static_cast<std::uint32_t>(data.size()));
            Put16(out, static_cast<unsigned>(name.size()));
            Put16(out, 0);
            if (central) {
                Put16(out, 0);
                Put16(out, 0);
                Put16(out, 0);
                Put32(out, 0);
                Put32(out, offset);
            }
            out += name;
        };
        header(zip, false);
        zip += data;
        header(directory, true);
        ++count;
    }
    const auto at = static_cast<std::uint32_t>(zip.size());
    zip += directory;
    Put32(zip, 0x06054b50);
    Put32(zip, 0);
    Put16(zip, count);
    Put16(zip, count);
    Put32(zip, static_cast<std::uint32_t>(directory.size()));
    Put32(zip, at);
    Put16(zip, 0);
    return zip;
}

bool IsDate(const std::string &text) {
    if (text.size() < 10)
        return false;
    const std::size_t year = text.size() - 6;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i == year || i == year + 3 ? text[i] != '-' : (text[i] < '0' || text[i] > '9'))
            return false;
    return year >= 4;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char *>(data) + 1, size - 1);
    std::string bytes = (data[0] & 1) ? StoredZip(input) : std::string(input);
    const std::optional<std::string> sheet = (data[0] & 2) ? std::optional<std::string>("Heifers") : std::nullopt;
    TFault fault;
    const std::unique_ptr<TSheetReader> reader = TSheetReader::Open(std::move(bytes), sheet, fault);
    Require(reader ? fault.What.empty() : !fault.What.empty() && !fault.Fix.empty(), "a fault half said", input);
    if (!reader)
        return 0;
    TRow row;
    std::int64_t last = 0;
    while (reader->Next(row)) {
        Require(row.Number > last && row.Number <= kMaxRows, "a row out of order", input);
        Require(!row.Cells.empty() && row.Cells.size() <= kMaxColumns, "a row of no cell or too many", input);
        Require(row.Cells.back().Kind != TCellKind::Empty, "a row ending in an empty cell", input);
        for (const TCell &cell : row.Cells) {
            Require((cell.Kind == TCellKind::Empty) == cell.Text.empty() || cell.Kind == TCellKind::Text ||
                        cell.Kind == TCellKind::Error || cell.Kind == TCellKind::Time,
                    "a cell's text and kind apart", input);
            Require(cell.Kind != TCellKind::Date || IsDate(cell.Text), "a date cell not YYYY-MM-DD", input);
        }
        last = row.Number;
    }
    Require(reader->Error().What.empty() || !reader->Error().Fix.empty(), "a stop half said", input);
    return 0;
}

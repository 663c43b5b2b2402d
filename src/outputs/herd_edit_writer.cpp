#include "outputs/herd_edit_writer.h"

#include "herd/csv.h"

#include <iterator>

namespace tovanel::outputs {

THerdEditWriter::THerdEditWriter(TSink &out, THerdChange change, bool bom)
    : out_(out), change_(std::move(change)), bom_(bom), applied_(change_.Line == 0) {}

void THerdEditWriter::Header(const herd::THerdHeader &header) {
    delimiter_ = header.Delimiter;
    lineEnd_ = header.Crlf ? "\r\n" : "\n";
    std::vector<std::string> names = header.Names;
    // Without a column of the animal's names, the tag is the animal; without a species
    // column, the breed column names the row of the table.
    const int animal = header.Animal >= 0 ? header.Animal : header.Id;
    const int species = header.Species >= 0 ? header.Species : header.Breed;
    const int columns[] = {animal, species, header.Bred, header.Until, header.Born, header.Id, header.Breed};
    static_assert(std::size(columns) == herd::kRoleNames.size());
    for (const auto &[role, text] : change_.Values) {
        int column = columns[role];
        if (column < 0) {
            if (text.empty()) // nothing to write in a column of its own
                continue;
            column = static_cast<int>(names.size());
            names.emplace_back(herd::kRoleNames[role]);
        }
        at_.emplace_back(static_cast<std::size_t>(column), &text);
    }
    width_ = names.size();
    std::string start = bom_ || header.Bom ? "\xEF\xBB\xBF" : "";
    if (header.SepLine)
        (start += std::string("sep=") + delimiter_).append(lineEnd_);
    out_.Write(start);
    std::vector<std::string_view> fields(names.begin(), names.end());
    Write(fields);
}

void THerdEditWriter::Row(const herd::THerdRow &row) {
    const bool changed = row.Record.Line == change_.Line;
    if (changed) {
        applied_ = true;
        if (change_.Remove)
            return;
    }
    // Every row has the header's fields (the run reads no other), and the columns added, empty.
    std::vector<std::string_view> fields(row.Record.Fields.begin(),
                                         row.Record.Fields.begin() + static_cast<std::ptrdiff_t>(row.Record.Count));
    fields.resize(width_);
    if (changed)
        for (const auto &[column, text] : at_)
            fields[column] = *text;
    Write(fields);
}

void THerdEditWriter::Finish() {
    if (change_.Line != 0 || change_.Remove)
        return;
    std::vector<std::string_view> fields(width_);
    for (const auto &[column, text] : at_)
        fields[column] = *text;
    Write(fields);
}

void THerdEditWriter::Write(std::vector<std::string_view> &fields) {
    line_.clear();
    herd::AppendCsvRecord(line_, fields, delimiter_, lineEnd_);
    out_.Write(line_);
}

} // namespace tovanel::outputs

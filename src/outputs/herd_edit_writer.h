// The herd written back as the farm keeps it, with one change: the same columns in the
// same order, the same delimiter and line ends, one row changed, removed or added.
// A value for a role the herd has no column of (a birth in a herd that records
// none) adds that column at the end, under the role's own name; an empty one adds none.
// The animal goes to the tag's column where the herd names no animal, the species to the
// breed's where it has no species column; a herd with both keeps its breed as it was. The text is
// UTF-8, with a byte order mark when the input had one or was in another encoding,
// so that a spreadsheet opens it as UTF-8. Blank lines are not kept; a herd is
// written back only when every row was good.
//
// Example: on "animal,species,bred\nNora,Sheep,2025-09-28\n", the change
//   {.Line = 2, .Values = {{herd::kBorn, "2026-02-20"}}}
// writes "animal,species,bred,born\nNora,Sheep,2025-09-28,2026-02-20\n".
#pragma once

#include "herd/herd_writer.h"
#include "outputs/sink.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tovanel::outputs {

struct THerdChange {
    std::int64_t Line = 0; // the row's first line in the file; 0: a row added after the last
    bool Remove = false;
    std::vector<std::pair<herd::TRole, std::string>> Values; // the new text of each role's column
};

class THerdEditWriter : public herd::THerdWriter {
public:
    // bom: write a byte order mark whatever the input had (its text was not UTF-8).
    THerdEditWriter(TSink &out, THerdChange change, bool bom);
    void Header(const herd::THerdHeader &header) override;
    void Row(const herd::THerdRow &row) override;
    void Finish() override;
    // Whether the row to change or remove was found (a row added always is).
    bool Applied() const { return applied_; }

private:
    void Write(std::vector<std::string_view> &fields);

    TSink &out_;
    THerdChange change_;
    bool bom_;
    char delimiter_ = ',';
    std::string_view lineEnd_ = "\n";
    std::vector<std::pair<std::size_t, const std::string *>> at_; // each value's field
    std::size_t width_ = 0;                                       // the header's fields, with the columns added
    bool applied_ = false;
    std::string line_;
};

} // namespace tovanel::outputs

#include "outputs/herd_list_writer.h"

#include "core/date_text.h"
#include "core/text.h"
#include "herd/breeding.h"
#include "herd/due_text.h"
#include "herd/language_words.h"
#include "lang/message.h"
#include "outputs/terminal_text.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace tovanel::outputs {

namespace {

constexpr std::size_t kGap = 2;
constexpr std::size_t kComfortable = 12; // of the animal and the species, "…" included
constexpr std::size_t kNarrowest = 4;

// Bold red, yellow, dim, green: what needs the herdsman first stands out.
const char *StatusColour(core::TDueStatus status) {
    switch (status) {
    case core::TDueStatus::Upcoming: return "";
    case core::TDueStatus::Due: return "\x1b[33m";
    case core::TDueStatus::Past: return "\x1b[2m";
    case core::TDueStatus::Born: return "\x1b[32m";
    case core::TDueStatus::Overdue: return "\x1b[1;31m";
    }
    return "";
}

class THerdListWriter : public herd::THerdWriter {
public:
    THerdListWriter(TSink &out, const core::TDateSettings &settings, TListStyle style)
        : out_(out), settings_(settings), style_(style) {}

    void Header(const herd::THerdHeader &) override {}

    void Row(const herd::THerdRow &row) override {
        const core::TDueWindow &w = row.Breeding.Window;
        TLine line;
        line.Earliest = w.Earliest;
        line.Status = w.Status;
        line.Cells[0] = TerminalText(row.Breeding.Animal);
        line.Cells[1] = herd::ShownName(*row.Breeding.Species);
        line.Cells[2] = core::DateToText(w.Earliest, settings_);
        if (w.Latest != w.Earliest)
            line.Cells[2] = lang::Format(lang::Tr("%s to %s"), line.Cells[2], core::DateToText(w.Latest, settings_));
        // Days to the window; once it has closed, days since, as a negative number.
        switch (w.Status) {
        case core::TDueStatus::Upcoming: line.Cells[3] = std::to_string(w.DaysToEarliest); break;
        case core::TDueStatus::Due: line.Cells[3] = "0"; break;
        case core::TDueStatus::Past:
        case core::TDueStatus::Overdue: line.Cells[3] = std::to_string(w.DaysToLatest); break;
        case core::TDueStatus::Born: break;
        }
        line.Short = herd::StatusWord(w.Status);
        line.Cells[4] = w.Status == core::TDueStatus::Born || w.Status == core::TDueStatus::Overdue
                            ? herd::StatusText(w, settings_)
                            : line.Short;
        lines_.push_back(std::move(line));
    }

    void Finish() override {
        std::stable_sort(lines_.begin(), lines_.end(),
                         [](const TLine &a, const TLine &b) { return a.Earliest < b.Earliest; });
        TLine header;
        header.Cells = {lang::TrC("list heading", "ANIMAL"), lang::TrC("list heading", "SPECIES"),
                        lang::TrC("list heading", "WINDOW"), lang::TrC("list heading", "DAYS"),
                        lang::TrC("list heading", "STATUS")};
        header.Short = header.Cells[4];
        std::array<std::size_t, 5> widths{};
        for (const TLine *line : All(header))
            for (std::size_t c = 0; c < widths.size(); ++c)
                widths[c] = std::max(widths[c], Cells(line->Cells[c]));
        // The names give way first to a dozen characters, then the status to its word,
        // then the names to a few characters.
        const auto shrink = [&](std::size_t narrowest) {
            std::size_t total = kGap * (widths.size() - 1);
            for (const std::size_t w : widths)
                total += w;
            for (; total > style_.Columns; --total) {
                std::size_t &wider = widths[0] >= widths[1] ? widths[0] : widths[1];
                if (wider <= narrowest)
                    return false;
                --wider;
            }
            return true;
        };
        if (!shrink(kComfortable)) {
            widths[4] = 0;
            for (const TLine *line : All(header))
                widths[4] = std::max(widths[4], Cells(line->Short));
            shrink(kNarrowest);
        }
        Write(header, widths, true);
        for (const TLine &line : lines_)
            Write(line, widths, false);
    }

private:
    struct TLine {
        core::TDateTime Earliest = 0;
        core::TDueStatus Status = core::TDueStatus::Upcoming;
        std::array<std::string, 5> Cells;
        std::string Short; // the status in a word, where its whole text does not fit
    };

    std::vector<const TLine *> All(const TLine &header) const {
        std::vector<const TLine *> all{&header};
        for (const TLine &line : lines_)
            all.push_back(&line);
        return all;
    }

    // One line, the cells fitted to widths (the days right-aligned, the status not
    // padded, in a word where its whole text does not fit), then cut to the width.
    void Write(const TLine &line, const std::array<std::size_t, 5> &widths, bool header) {
        std::string plain;
        for (std::size_t c = 0; c < 4; ++c) {
            const std::string cell = Fit(line.Cells[c], widths[c]);
            const std::string pad(widths[c] - Cells(cell), ' ');
            plain += c == 3 ? pad + cell : cell + pad;
            plain += std::string(kGap, ' ');
        }
        const std::size_t statusAt = plain.size();
        const std::size_t before = Cells(plain);
        plain += before + Cells(line.Cells[4]) <= style_.Columns ? line.Cells[4] : line.Short;
        std::string shown = Fit(plain, style_.Columns);
        const char *colour = header ? "\x1b[1m" : StatusColour(line.Status);
        // Where the cut leaves some of the status, the colour starts where it starts.
        if (style_.Colour && *colour && (shown == plain || style_.Columns > before + 1)) {
            const std::size_t at = header ? 0 : statusAt;
            shown = shown.substr(0, at) + colour + shown.substr(at) + "\x1b[0m";
        }
        // Blanks at the end of a line are no part of the table.
        while (!shown.empty() && shown.back() == ' ')
            shown.pop_back();
        shown += '\n';
        out_.Write(shown);
    }

    TSink &out_;
    core::TDateSettings settings_;
    TListStyle style_;
    std::vector<TLine> lines_;
};

} // namespace

std::unique_ptr<herd::THerdWriter> HerdListWriter(TSink &out, const core::TDateSettings &settings, TListStyle style) {
    return std::make_unique<THerdListWriter>(out, settings, style);
}

} // namespace tovanel::outputs

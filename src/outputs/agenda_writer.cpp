/*
 * Turns the rows of a herd into a list of tasks, printed as a table for a terminal or as CSV.
 * Header and Row only feed a shared TAgenda; nothing reaches the sink until Finish, which closes
 * the agenda and hands its entries to the subclass's Write. The table goes over the entries twice,
 * once to measure its columns and once to print them, while the CSV form appends records in a
 * single pass. Text is cut to width before colour codes are added, so the codes never count as
 * cells.
 */
#include "outputs/agenda_writer.h"

#include "core/date_text.h"
#include "herd/csv.h"
#include "herd/date_input.h"
#include "herd/language_words.h"
#include "lang/message.h"

#include <algorithm>
#include <array>
#include <string>

namespace tovanel::outputs {

namespace {

constexpr std::size_t kIndent = 2, kGap = 2;
constexpr std::size_t kNarrowestDetails = 20;
constexpr std::size_t kComfortable = 12, kNarrowest = 4; // of the animal and the species, "…" included

// What needs the herdsman first stands out, as in the list.
const char *TaskColour(herd::TTaskKind kind) {
    // The empty string for the other kinds is what WriteLine tests to leave a line plain, without
    // a reset code either.
    switch (kind) {
    case herd::TTaskKind::Overdue: return "\x1b[1;31m";
    case herd::TTaskKind::DueNow: return "\x1b[33m";
    default: return "";
    }
}

// Sorts the agenda it is given at Finish, then writes it.
class TAgendaOutput : public herd::THerdWriter {
public:
    TAgendaOutput(TSink &out, core::TDateTime today, std::optional<std::int64_t> within,
                  const core::TDateSettings &settings)
        : out_(out), agenda_(today, within, settings), within_(within), settings_(settings) {}

    void Header(const herd::THerdHeader &header) override { agenda_.Header(header); }
    void Row(const herd::THerdRow &row) override { agenda_.Row(row); }
    void Finish() override {
        agenda_.Finish();
        Write(agenda_.Entries());
    }

protected:
    virtual void Write(const std::vector<herd::TAgendaEntry> &entries) = 0;

    // Held by reference, so the sink must live at least until Finish has returned.
    TSink &out_;
    herd::TAgenda agenda_;
    // Kept beside the agenda's own copy for the wording of an empty table: no value means no
    // limit, 0 today only, 1 today and tomorrow.
    std::optional<std::int64_t> within_;
    core::TDateSettings settings_;
};

class TAgendaTable : public TAgendaOutput {
public:
    TAgendaTable(TSink &out, core::TDateTime today, std::optional<std::int64_t> within,
                 const core::TDateSettings &settings, TListStyle style)
        : TAgendaOutput(out, today, within, settings), style_(style) {}

private:
    void Write(const std::vector<herd::TAgendaEntry> &entries) override {
        if (entries.empty()) {
            // The spans 0 and 1 have sentences of their own. For 7, TrN picks the plural form and
            // Format then puts the 7 in it; the number has to be given to both.
            const std::string none =
                !within_        ? std::string(lang::Tr("Nothing to do from today on."))
                : *within_ == 0 ? std::string(lang::Tr("Nothing to do today."))
                : *within_ == 1
                    ? std::string(lang::Tr("Nothing to do today or tomorrow."))
                    : lang::Format(lang::TrN("Nothing to do in the next %d day.", "Nothing to do in the next %d days.",
                                             static_cast<std::uint64_t>(*within_)),
                                   *within_);
            out_.Write(Fit(none, style_.Columns) + "\n");
            return;
        }
        std::vector<std::array<std::string, 4>> lines;
        std::array<std::size_t, 4> widths{};
        for (const herd::TAgendaEntry &e : entries) {
            // Animal and details pass through TerminalText before they are measured, so the widths
            // are those of the text really printed.
            lines.push_back({herd::TaskWords(e.Task.Kind), TerminalText(e.Animal),
                             std::string(herd::ShownName(e.Species)), TerminalText(e.Details)});
            for (std::size_t c = 0; c < widths.size(); ++c)
                widths[c] = std::max(widths[c], Cells(lines.back()[c]));
        }
        Shrink(widths);
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const core::TDateTime day = entries[k].Task.Date;
            // A heading comes whenever the date differs from the entry before, so this relies on
            // entries of one day standing together. The blank line goes between groups, not before
            // the first.
            if (k == 0 || day != entries[k - 1].Task.Date) {
                if (k > 0)
                    out_.Write("\n");
                const std::string heading = Fit(herd::DayHeading(day, agenda_.Today(), settings_), style_.Columns);
                out_.Write(style_.Colour ? "\x1b[1m" + heading + "\x1b[0m\n" : heading + "\n");
            }
            WriteLine(lines[k], widths, TaskColour(entries[k].Task.Kind));
        }
    }

    // The details give way first, then the names to a dozen cells, then to a few.
    void Shrink(std::array<std::size_t, 4> &widths) const {
        // All but the details: with columns of 8, 20 and 15 cells it is 2 + 6 + 43 = 51. At 60
        // columns the details get their minimum of 20, which makes 71, so 11 cells must go: the
        // animal falls from 20 to 15, then both names in turn to 12.
        std::size_t fixed = kIndent + 3 * kGap + widths[0] + widths[1] + widths[2];
        if (fixed + widths[3] <= style_.Columns)
            return;
        // The comparison comes before the subtraction because the sizes are unsigned and would
        // wrap round to a huge width.
        widths[3] = std::max(kNarrowestDetails, style_.Columns > fixed ? style_.Columns - fixed : 0);
        for (const std::size_t narrowest : {kComfortable, kNarrowest})
            for (; fixed + widths[3] > style_.Columns; --fixed) {
                // A reference, so the decrement below narrows the real column while the loop's
                // step takes the same cell off fixed. If even the wider one is at the limit, both
                // are, and the next limit is tried.
                std::size_t &wider = widths[1] >= widths[2] ? widths[1] : widths[2];
                if (wider <= narrowest)
                    break;
                --wider;
            }
    }

    void WriteLine(const std::array<std::string, 4> &cells, const std::array<std::size_t, 4> &widths,
                   const char *colour) {
        std::string plain(kIndent, ' ');
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const std::string cell = Fit(cells[c], widths[c]);
            plain += cell;
            if (c + 1 < cells.size())
                plain += std::string(widths[c] - Cells(cell) + kGap, ' ');
        }
        // Needed where the columns at their narrowest are still wider than the terminal.
        std::string shown = Fit(plain, style_.Columns);
        while (!shown.empty() && shown.back() == ' ')
            shown.pop_back();
        // The task's words are ASCII, and coloured only where the line shows them whole.
        const std::size_t task = cells[0].size();
        if (style_.Colour && *colour && shown.size() >= kIndent + task && shown.compare(kIndent, task, cells[0]) == 0)
            shown = shown.substr(0, kIndent) + colour + cells[0] + "\x1b[0m" + shown.substr(kIndent + task);
        out_.Write(shown + "\n");
    }

    TListStyle style_;
};

// Uses the task's id and the species as the entry holds it, not the translated words of the table,
// so a script reads the same values in every language.
class TAgendaCsv : public TAgendaOutput {
public:
    using TAgendaOutput::TAgendaOutput;

private:
    void Write(const std::vector<herd::TAgendaEntry> &entries) override {
        std::string text = "date,task,animal,tag,species,details\n";
        for (const herd::TAgendaEntry &e : entries) {
            const std::string date = herd::IsoDate(e.Task.Date);
            herd::AppendCsvRecord(text, {date, herd::TaskId(e.Task.Kind), e.Animal, e.Tag, e.Species, e.Details}, ',',
                                  "\n");
            // Hands the text over in pieces of about 64 KiB, so a large herd's CSV is not built up
            // whole in memory.
            if (text.size() >= 1 << 16) {
                out_.Write(text);
                text.clear();
            }
        }
        out_.Write(text);
    }
};

} // namespace

std::unique_ptr<herd::THerdWriter> HerdAgendaWriter(TSink &out, core::TDateTime today,
                                                    std::optional<std::int64_t> within,
                                                    const core::TDateSettings &settings, TListStyle style) {
    return std::make_unique<TAgendaTable>(out, today, within, settings, style);
}

std::unique_ptr<herd::THerdWriter> HerdAgendaCsvWriter(TSink &out, core::TDateTime today,
                                                       std::optional<std::int64_t> within,
                                                       const core::TDateSettings &settings) {
    return std::make_unique<TAgendaCsv>(out, today, within, settings);
}

} // namespace tovanel::outputs

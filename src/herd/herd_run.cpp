/*
 * Turns a front end's option texts into a checked plan, then runs the reading with it. PlanHerd
 * checks the options one after another and returns the error of the first that fails, so a plan
 * exists only when they all passed. RunHerd passes the plan's fields to ReadHerd and, when checks
 * were asked for, puts a writer of its own behind the caller's to tally by species the rows that
 * got none. Only after a successful reading do those tallies become notes in the counts, followed
 * by the note on skipped bad rows.
 */
#include "herd/herd_run.h"

#include "herd/agenda.h"
#include "herd/breeding.h"
#include "herd/herd_file.h"
#include "herd/language_words.h"
#include "herd/text_decoder.h"
#include "lang/message.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>

namespace tovanel::herd {

namespace {

TError UsageError(std::string message) { return {TErrorKind::Usage, std::move(message)}; }

// The rows --within and --status keep, or a Usage error for a status of no such name.
// --within keeps a row by the days of its tasks, so that a check soon keeps a row due far away.
TResult<std::function<bool(const TBreeding &)>> RowsKept(const THerdOptions &options, core::TDateTime today) {
    // One flag for each status, indexed by the enum's value. Without --status they all start true,
    // so that --within alone decides; with "--status due" they start false and only that one is
    // set. A name given twice sets its flag again.
    std::array<bool, core::kDueStatusCount> statuses{};
    statuses.fill(options.Statuses.empty());
    for (const std::string &name : options.Statuses) {
        const std::optional<core::TDueStatus> status = core::DueStatusNamed(name);
        if (!status)
            return UsageError(
                lang::Format(lang::Tr("--status %s: a status is upcoming, due, past, born or overdue"), name));
        statuses[static_cast<std::size_t>(*status)] = true;
    }
    // An empty function stands for "no filter", as THerdFileOptions::Keep reads it.
    if (!options.Within && options.Statuses.empty())
        return std::function<bool(const TBreeding &)>();
    // The captures are copies, because the function is stored in the plan and called long after
    // this call has returned. A row must pass both tests, and its tasks are looked at only when
    // its status passed and --within was given.
    return std::function<bool(const TBreeding &)>([statuses, today, within = options.Within](const TBreeding &b) {
        return statuses[static_cast<std::size_t>(b.Window.Status)] && (!within || HasTaskWithin(b, today, *within));
    });
}

// The checks --events asks for, with their days, or a Usage error.
TResult<core::TCheckRequest> CheckRequest(const THerdOptions &options) {
    core::TCheckRequest request;
    for (const std::string &kind : options.Events) {
        // Points at the request's own flag for the kind, so that one assignment below serves all
        // four; null marks an unknown kind.
        bool *asked = kind == "heat"     ? &request.Heat
                      : kind == "check"  ? &request.Check
                      : kind == "dryoff" ? &request.DryOff
                      : kind == "move"   ? &request.Move
                                         : nullptr;
        if (!asked)
            return UsageError(lang::Format(lang::Tr("--events %s: a kind is heat, check, dryoff or move"), kind));
        *asked = true;
    }
    // Days for a kind that --events does not name are refused, not ignored: --dry-days 60 with
    // only "heat" asked gives "--dry-days goes with --events dryoff". The tuples copy the flags,
    // so this must come after the loop that sets them.
    for (const auto &[given, asked, option, kind] :
         {std::tuple{options.CheckAfter.has_value(), request.Check, "--check-after", "check"},
          {options.DryDays.has_value(), request.DryOff, "--dry-days", "dryoff"},
          {options.MoveBefore.has_value(), request.Move, "--move-before", "move"}})
        if (given && !asked)
            // TRANSLATORS: %1$s: an option; %2$s: the kind of --events it gives the days of.
            return UsageError(lang::Format(lang::Tr("%1$s goes with --events %2$s"), option, kind));
    // How long before a birth an animal goes to its pen differs by species and farm (days for
    // a sow, weeks for a mare); no default would be right for all.
    if (request.Move && !options.MoveBefore)
        return UsageError(lang::Tr("--events move needs --move-before DAYS, the days before the earliest due date to "
                                   "move the animal to the birthing pen"));
    // CheckAfter is passed on as given, set or not, while DryDays keeps the request's own default
    // when the option is absent. The 0 for MoveBefore is reached only when no move was asked for,
    // since the test above has returned otherwise.
    request.CheckAfter = options.CheckAfter;
    request.DryDays = options.DryDays.value_or(request.DryDays);
    request.MoveBefore = options.MoveBefore.value_or(0);
    return request;
}

// Counts the rows written without a heat watch, a check date or a dry-off asked for, by species, to say once why.
class TCheckNotes : public THerdWriter {
public:
    explicit TCheckNotes(const core::TCheckRequest &request) : request_(request) {}
    void Header(const THerdHeader &) override {}
    void Row(const THerdRow &row) override {
        const core::TBirthChecks &c = row.Breeding.Checks;
        // A gap counts only when its kind was asked for and the breeding has no date for it. A
        // species enters a map with its first gap, so one without gaps never appears in a note.
        if (request_.Heat && !c.HeatFrom)
            ++heatless_[row.Breeding.Species->Position];
        if (request_.Check && !c.Check)
            ++checkless_[row.Breeding.Species->Position];
        if (request_.DryOff && !c.DryOff)
            ++dryless_[row.Breeding.Species->Position];
        // Stored for every row, so that Notes can get from a position back to the name and
        // figures. Only the pointer is kept: the species must still exist when Notes runs, and its
        // position must be below kMaxRows.
        species_[row.Breeding.Species->Position] = row.Breeding.Species;
    }
    void Finish() override {}

    // "no heat watch for 3 rows: Cat 1, Rabbit 1 (why); Dog 1 (why)", species of one reason
    // together, and the same of checks and dry-offs.
    void Notes(std::vector<std::string> &notes) const {
        // note: the note of count rows and their species and reasons.
        const auto report = [this, &notes](const std::map<int, std::size_t> &rows,
                                           const std::function<std::string(std::size_t, const std::string &)> &note,
                                           const std::function<std::string(const TSpecies &)> &why) {
            // Each reason with its species, in table order.
            std::vector<std::pair<std::string, std::vector<std::string>>> reasons;
            std::size_t count = 0;
            for (const auto &[species, n] : rows) {
                // Not null, because the Row call that counted a position also stored its species.
                const TSpecies &row = *species_[static_cast<std::size_t>(species)];
                const std::string_view name = ShownName(row);
                const std::string reason = why(row);
                // Reasons are compared as finished text. If Cat and Rabbit give the same text and
                // Dog another, in that table order or with Dog between them, the result is two
                // groups, Cat's first, since a group stands where its first species put it.
                auto group =
                    std::find_if(reasons.begin(), reasons.end(), [&](const auto &r) { return r.first == reason; });
                // insert returns the new group's place, which is needed because growing the vector
                // can invalidate the old iterator.
                if (group == reasons.end())
                    group = reasons.insert(reasons.end(), {reason, {}});
                group->second.push_back(std::string(name) + " " + std::to_string(n));
                count += n;
            }
            // Nobody lacked this check, or it was not asked for: no note.
            if (count == 0)
                return;
            std::string each;
            for (const auto &[reason, species] : reasons) {
                const std::string group = lang::Format(lang::Tr("%s (%s)"), lang::JoinList(species), reason);
                // The first group is taken bare, so that no separator leads the list.
                each = each.empty() ? group : lang::Format(lang::Tr("%s; %s"), each, group);
            }
            notes.push_back(note(count, each));
        };
        // A built-in figure outside a farm's gestation (core::ChecksOutside), or none.
        const auto outside = [this](const TSpecies &row) {
            return core::ChecksOutside(SpeciesFigures(row), row.Shortest, row.Longest, request_);
        };
        report(
            heatless_,
            [](std::size_t n, const std::string &each) {
                // The number goes in twice: TrN picks the singular or plural pattern by it, and
                // Format prints it.
                return lang::Format(lang::TrN("no heat watch for %d row: %s", "no heat watch for %d rows: %s", n), n,
                                    each);
            },
            [&](const TSpecies &row) {
                const core::TReproduction figures = SpeciesFigures(row);
                // A cycle that does not fit the gestation is explained with both numbers;
                // otherwise the text that comes with the species' figures is the reason.
                if (outside(row).Heat)
                    return lang::Format(
                        lang::Tr("its built-in cycle of up to %d days is longer than its gestation in %s, at most "
                                 "%d days"),
                        figures.CycleLongest, row.Source, row.Longest);
                return std::string(figures.CycleSource);
            });
        report(
            checkless_,
            [](std::size_t n, const std::string &each) {
                return lang::Format(
                    lang::TrN("no pregnancy check for %d row: %s", "no pregnancy check for %d rows: %s", n), n, each);
            },
            [&](const TSpecies &row) {
                if (outside(row).Check)
                    return lang::Format(lang::Tr("its built-in check, %d days after the breeding, is after its "
                                                 "latest birth in %s, %d days"),
                                        SpeciesFigures(row).CheckDays, row.Source, row.Longest);
                return std::string(lang::Tr("no reference gives the day; --check-after DAYS gives every row one"));
            });
        // A farm's own dairy breed would otherwise go without a dry-off unseen.
        report(
            dryless_,
            [](std::size_t n, const std::string &each) {
                return lang::Format(lang::TrN("no dry-off for %d row: %s", "no dry-off for %d rows: %s", n), n, each);
            },
            [](const TSpecies &row) {
                return std::string(row.Dairy
                                       ? lang::Tr("dairy no in the species table")
                                       : lang::Tr("not a dairy breed; a species table row with dairy yes makes one"));
            });
    }

private:
    core::TCheckRequest request_;
    std::map<int, std::size_t> heatless_, checkless_, dryless_; // of each species by its table position, the rows
    // Null at a position that no row has had.
    std::array<const TSpecies *, TSpeciesTable::kMaxRows> species_{};
};
} // namespace

TResult<THerdPlan> PlanHerd(const THerdOptions &options, const TDateInput &settingsDates, const core::TClock &clock) {
    THerdPlan plan;
    // Comes first because the --today text is read by these date rules, and the row filter further
    // down captures the day that results.
    plan.Dates = Dates(settingsDates, options.DateOrder, lang::Tr("the file"));
    const TResult<core::TDateTime> today = Today(options.Today, plan.Dates, clock);
    if (!today)
        return today.Errors();
    plan.Today = *today;
    TResult<std::vector<TColumnChoice>> columns = ColumnChoices(options.Columns);
    if (!columns)
        return columns.Errors();
    plan.Columns = std::move(*columns);
    TResult<std::function<bool(const TBreeding &)>> kept = RowsKept(options, plan.Today);
    if (!kept)
        return kept.Errors();
    plan.Keep = std::move(*kept);
    plan.Within = options.Within;
    const TResult<core::TCheckRequest> checks = CheckRequest(options);
    if (!checks)
        return checks.Errors();
    plan.Checks = *checks;
    // Opened only to learn whether the encoding is usable, then dropped: the plan carries just the
    // name. A wrong name thus fails before any input is read.
    if (!options.Encoding.empty())
        if (const auto decoder = TTextDecoder::Open(options.Encoding); !decoder)
            return decoder.Errors();
    plan.Encoding = options.Encoding;
    plan.GroupBy = options.GroupBy;
    plan.Sheet = options.Sheet;
    plan.SkipBad = options.SkipBad;
    plan.ForCalendar = options.ForCalendar;
    return plan;
}

TResult<THerdCounts> RunHerd(const THerdInput &input, const THerdPlan &plan, const TSpeciesTable &table,
                             const std::vector<THerdWriter *> &writers, bool streaming, std::FILE *messages) {
    // A copy, so that the tally can join for this run without touching the caller's list. The
    // pointers own nothing.
    std::vector<THerdWriter *> all = writers;
    TCheckNotes notes(plan.Checks);
    // Left out when no check is asked for; its maps then stay empty and the call to Notes below
    // adds nothing.
    if (plan.Checks.Any())
        all.push_back(&notes);
    TBreedingReader breedings(table, plan.Dates, plan.Today, plan.Checks);
    TErrorReport errors(messages, input.Name);
    // The options are filled by position, in the order THerdFileOptions declares them. GroupBy and
    // Sheet have the same type, so swapping them would still compile.
    TResult<THerdCounts> counts = ReadHerd(input, {plan.Columns, plan.Encoding, plan.Keep, plan.GroupBy, plan.Sheet},
                                           breedings, plan.ForCalendar, plan.SkipBad, streaming, all, errors);
    // Before the test of counts, so that a failed run also says how many errors were not shown.
    errors.Finish();
    if (!counts)
        return counts;
    notes.Notes(counts->Notes);
    // Written can be lower than the good rows when a filter is set: with 50 good rows of which 40
    // were kept, and 2 bad ones, the note says 2 skipped, 40 written.
    if (counts->BadRows > 0)
        counts->Notes.push_back(lang::Format(
            lang::TrN("%d bad row skipped, %d written", "%d bad rows skipped, %d written", counts->BadRows),
            counts->BadRows, counts->Written));
    return counts;
}

} // namespace tovanel::herd

#include "herd/breeding.h"

#include "core/text.h"
#include "herd/date_input.h"
#include "herd/language_words.h"
#include "herd/species_match.h"
#include "lang/message.h"

#include <array>
#include <cstring>
#include <iterator>

namespace tovanel::herd {

namespace {

constexpr std::size_t kMaxRememberedNames = 256;
constexpr std::size_t kMaxRememberedLength = 64; // longer texts, rare and up to a megabyte, are matched each time
constexpr std::size_t kSlots = 2 * kMaxRememberedNames;
static_assert((kSlots & (kSlots - 1)) == 0);

// A text's length and at most its first and last eight bytes (a shorter text whole), which a herd's species
// texts mostly differ in: the memo's hash, and the whole text up to 16 bytes.
struct TKey {
    std::uint64_t Head = 0, Tail = 0;
    explicit TKey(std::string_view text) {
        const char *const p = text.data();
        const std::size_t n = text.size();
        // Loads that overlap, each within the text, take every byte of it without a loop.
        if (n >= 8) {
            std::memcpy(&Head, p, 8);
            std::memcpy(&Tail, p + n - 8, 8);
        } else if (n >= 4) {
            std::uint32_t first, last;
            std::memcpy(&first, p, 4);
            std::memcpy(&last, p + n - 4, 4);
            Head = std::uint64_t{first} << 32 | last;
        } else if (n > 0) {
            const auto byte = [p](std::size_t at) { return std::uint64_t{static_cast<unsigned char>(p[at])}; };
            Head = byte(0) << 16 | byte(n / 2) << 8 | byte(n - 1);
        }
    }
    std::size_t Slot(std::size_t size) const {
        const std::uint64_t mixed = (Head * 0x9E3779B97F4A7C15u ^ Tail * 0xC2B2AE3D27D4EB4Fu) + size;
        return static_cast<std::size_t>((mixed * 0x9E3779B97F4A7C15u) >> 32) & (kSlots - 1);
    }
};

// The day after 31 December 9999, the first a calendar file cannot hold.
const core::TDateTime kCalendarEnd = *core::DayNumber(9999, 12, 31) + 1;

std::string BeforeBreeding(core::TDateTime day, core::TDateTime bred) {
    return lang::Format(lang::Tr("%s is before the breeding date %s"), IsoDate(day), IsoDate(bred));
}

} // namespace

TBreedingReader::TBreedingReader(const TSpeciesTable &table, TDateInput dates, core::TDateTime today,
                                 const core::TCheckRequest &checks)
    : table_(table), dates_(std::move(dates)), today_(today), checks_(checks), anyCheck_(checks.Any()),
      clock_([today] { return core::CivilDate(static_cast<std::int64_t>(today)); }), keys_(kSlots) {}

const TResult<int> &TBreedingReader::Species(std::string_view species, const std::optional<std::string_view> &breed) {
    // A pair is remembered as one text, the two apart by a byte no text of a herd has.
    std::string_view text = species;
    if (breed) {
        pair_.assign(species);
        pair_ += '\0';
        pair_ += *breed;
        text = pair_;
    }
    const auto find = [&] {
        return breed ? FindSpeciesOfBreed(table_, species, *breed) : FindSpecies(table_, species);
    };
    const TKey key(text);
    std::size_t at = key.Slot(text.size());
    for (; keys_[at].Name != 0; at = (at + 1) & (kSlots - 1)) {
        const TKeySlot &slot = keys_[at];
        if (slot.Head == key.Head && slot.Tail == key.Tail && slot.Size == text.size() &&
            (text.size() <= 16 || names_[slot.Name - 1].Text == text))
            return names_[slot.Name - 1].Species;
    }
    if (names_.size() >= kMaxRememberedNames || text.size() > kMaxRememberedLength)
        return unremembered_ = find();
    names_.reserve(kMaxRememberedNames);
    names_.push_back({std::string(text), find()});
    keys_[at] = {key.Head, key.Tail, static_cast<std::uint32_t>(text.size()),
                 static_cast<std::uint32_t>(names_.size())};
    return names_.back().Species;
}

TResult<TBreeding> &TBreedingReader::Read(const TBreedingText &text, const TBreedingColumns &columns,
                                          bool forCalendar) {
    std::vector<TError> errors;
    const auto add = [&errors](std::string_view column, TError error) {
        error.Column = column;
        errors.push_back(std::move(error));
    };
    // Read straight into the result, not copied in (bench/README.md, benchmark 15).
    TResult<TBreeding> &result = result_;
    if (!result)
        result = TBreeding{};
    TBreeding &breeding = *result; // every field set below
    const TResult<int> &species = Species(text.Species, text.Breed);
    if (!species) {
        const TError &e = species.Errors().front();
        add(e.Column == "breed" ? columns.Breed : columns.Species, e);
    }
    breeding.Order = {};
    const TResult<core::TDateTime> bred = ReadDate(text.Bred, dates_, clock_, &breeding.Order);
    if (!bred)
        add(columns.Bred, bred.Errors().front());
    breeding.Until.reset();
    if (!core::TrimBlanks(text.Until).empty()) {
        const TResult<core::TDateTime> last = ReadDate(text.Until, dates_, clock_, &breeding.Order);
        if (!last)
            add(columns.Until, last.Errors().front());
        else if (bred && *last < *bred)
            add(columns.Until, {TErrorKind::Data, BeforeBreeding(*last, *bred)});
        else
            breeding.Until = *last;
    }
    core::TBirth birth{text.Born.has_value(), std::nullopt};
    if (text.Born && !core::TrimBlanks(*text.Born).empty()) {
        const TResult<core::TDateTime> born = ReadDate(*text.Born, dates_, clock_, &breeding.Order);
        if (!born)
            add(columns.Born, born.Errors().front());
        else if (bred && *born < *bred)
            add(columns.Born, {TErrorKind::Data, BeforeBreeding(*born, *bred)});
        else if (*born > today_)
            add(columns.Born,
                {TErrorKind::Data, lang::Format(lang::Tr("%s is after today, %s"), IsoDate(*born), IsoDate(today_))});
        else
            birth.Born = *born;
    }
    if (!errors.empty()) {
        result = std::move(errors);
        return result;
    }
    // Blanks around them are no part of them; an animal without a name is shown by its tag.
    breeding.Tag = core::TrimBlanks(text.Tag);
    breeding.Animal = core::TrimBlanks(text.Animal);
    if (breeding.Animal.empty())
        breeding.Animal = breeding.Tag;
    breeding.Species = &table_[*species];
    breeding.Bred = *bred;
    core::DueWindow(breeding.Window, breeding.Species->Shortest, breeding.Species->Longest, *bred, breeding.Until,
                    today_, birth);
    breeding.Checks = {};
    if (forCalendar && breeding.Window.Latest + 1 > kCalendarEnd)
        result =
            TError{TErrorKind::Data,
                   lang::Format(lang::Tr("the window ends %s, after 9999-12-31, which a calendar file cannot hold"),
                                IsoDate(breeding.Window.Latest)),
                   std::string(columns.Bred)};
    else if (anyCheck_)
        if (std::vector<TError> refused = Checks(breeding, columns.Species); !refused.empty())
            result = std::move(refused);
    return result;
}

TResult<core::TDateTime> TBreedingReader::DateOf(std::string_view text) const { return ReadDate(text, dates_, clock_); }

std::vector<TError> TBreedingReader::Checks(TBreeding &breeding, std::string_view column) const {
    const TSpecies &species = *breeding.Species;
    const core::TReproduction figures = SpeciesFigures(species);
    const core::TChecksOutside outside = core::ChecksOutside(figures, species.Shortest, species.Longest, checks_);
    // An option's days are the same for every row: where they do not fit a species, the command line is wrong.
    std::vector<TError> refused;
    const auto refuse = [&](const char *message, int days, int within) {
        TError error{TErrorKind::Usage, lang::Format(message, days, ShownName(species), within, species.Name),
                     std::string(column)};
        error.WholeFile = true;
        refused.push_back(std::move(error));
    };
    if (outside.Check && checks_.CheckAfter)
        // TRANSLATORS: %1$d: the days the option gives; %2$s: a species; %3$d: its longest gestation in days;
        // %4$s: the species' name as a species table names it (in English for a built-in species).
        refuse(lang::TrN("--check-after %1$d puts the pregnancy check of %2$s after its latest birth, %3$d day after "
                         "the breeding; give at most %3$d day, or leave it out and give %4$s its day in a species "
                         "table's check column",
                         "--check-after %1$d puts the pregnancy check of %2$s after its latest birth, %3$d days after "
                         "the breeding; give at most %3$d days, or leave it out and give %4$s its day in a species "
                         "table's check column",
                         static_cast<std::uint64_t>(species.Longest)),
               *checks_.CheckAfter, species.Longest);
    if (outside.DryOff)
        // TRANSLATORS: %1$d: the days the option gives; %2$s: a species; %3$d: its shortest gestation in days.
        refuse(lang::TrN("--dry-days %1$d puts the dry-off of %2$s before its breeding, %3$d day before the earliest "
                         "birth; give at most %3$d day",
                         "--dry-days %1$d puts the dry-off of %2$s before its breeding, %3$d days before the earliest "
                         "birth; give at most %3$d days",
                         static_cast<std::uint64_t>(species.Shortest)),
               checks_.DryDays, species.Shortest);
    if (outside.Move)
        // TRANSLATORS: %1$d: the days the option gives; %2$s: a species; %3$d: its shortest gestation in days.
        refuse(lang::TrN("--move-before %1$d puts the move to the birthing pen of %2$s before its breeding, %3$d day "
                         "before the earliest birth; give at most %3$d day",
                         "--move-before %1$d puts the move to the birthing pen of %2$s before its breeding, %3$d days "
                         "before the earliest birth; give at most %3$d days",
                         static_cast<std::uint64_t>(species.Shortest)),
               checks_.MoveBefore, species.Shortest);
    if (!refused.empty())
        return refused;
    breeding.Checks = core::BirthChecks(figures, breeding.Bred, breeding.Until, breeding.Window, checks_);
    // The built-in figures against a farm's gestation: the row goes without that check, and the run's notes say why.
    if (outside.Heat)
        breeding.Checks.HeatFrom.reset(), breeding.Checks.HeatTo.reset();
    if (outside.Check)
        breeding.Checks.Check.reset();
    return refused;
}

namespace {

// A source of the core's table in the run's language. gettext looks a message up anew
// at every call, a cost on every row of a herd with checks, so each is looked up once.
std::string_view ShownSource(std::string_view source) {
    using core::sources::kAll;
    static const std::array<std::string_view, std::size(kAll)> shown = [] {
        std::array<std::string_view, std::size(kAll)> texts;
        // The sources are literals, so each view ends where its text does.
        for (std::size_t i = 0; i < texts.size(); ++i)
            texts[i] = lang::Tr(kAll[i].data());
        return texts;
    }();
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (source == kAll[i])
            return shown[i];
    return source;
}

} // namespace

core::TReproduction SpeciesFigures(const TSpecies &species) {
    const core::TReproduction *row = core::Reproduction(species.Like.empty() ? species.Name : species.Like);
    core::TReproduction figures =
        row ? *row : core::TReproduction{species.Name, 0, 0, lang::Tr("the species table gives no cycle"), 0, {}};
    if (row)
        for (std::string_view *source : {&figures.CycleSource, &figures.CheckSource})
            *source = ShownSource(*source);
    if (species.Cycle) {
        figures.CycleShortest = static_cast<std::int16_t>(species.Cycle->Shortest);
        figures.CycleLongest = static_cast<std::int16_t>(species.Cycle->Longest);
        figures.CycleSource = species.FiguresSource;
    }
    if (species.Check) {
        figures.CheckDays = static_cast<std::int16_t>(*species.Check);
        figures.CheckSource = species.FiguresSource;
    }
    figures.Dairy = species.Dairy.value_or(figures.Dairy);
    return figures;
}

} // namespace tovanel::herd

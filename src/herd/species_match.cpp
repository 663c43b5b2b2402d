#include "herd/species_match.h"

#include "core/gestation_table.h"
#include "core/text.h"
#include "herd/fix_words.h"
#include "herd/language_words.h"
#include "lang/language.h"
#include "lang/message.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace tovanel::herd {

namespace {

TError Unmatched(std::string message) { return {TErrorKind::Data, std::move(message)}; }

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The text a message echoes, cut after kShown characters: it may be a megabyte long.
std::string QuotedText(std::string_view text) {
    constexpr std::size_t kShown = 40;
    const std::string_view shown = core::Utf8Prefix(text, kShown);
    return shown.size() < text.size() ? Quoted(std::string(shown) + "...") : Quoted(text);
}

std::string List(const TSpeciesTable &table, const std::vector<int> &positions) {
    std::vector<std::string> names;
    for (const int p : positions)
        names.push_back(Quoted(ShownName(table[p])));
    return lang::JoinList(names);
}

// True when word is one of the whole words of name, ignoring case (words split by blanks, commas, hyphens, periods).
bool NameHasWord(std::string_view name, std::string_view word) {
    while (!name.empty()) {
        const std::size_t end = std::min(name.find_first_of(" ,-."), name.size());
        if (core::EqualsIgnoringAsciiCase(name.substr(0, end), word))
            return true;
        name.remove_prefix(std::min(end + 1, name.size()));
    }
    return false;
}

template <class Matches>
std::vector<int> RowsWhere(const TSpeciesTable &table, Matches matches) {
    std::vector<int> rows;
    for (int p = 0; p < table.Count(); ++p)
        if (matches(table[p]))
            rows.push_back(p);
    return rows;
}

// Whether an entry of a farm word's rows stands for the row: as the core has it for
// the built-in names; for a row the farm added, when the entry's species ("Goat",
// "Cattle" of "* Cattle") is a word of its name, so that "nanny" does not find Goat
// alone when the farm keeps Boer Goat too.
bool FarmWordFinds(const TSpecies &row, std::string_view rows) {
    if (!row.Added())
        return core::FarmRowMatches(row.Name, rows);
    const std::size_t first = rows.find_first_not_of("*, "), last = rows.find_last_not_of("*, ");
    return first != std::string_view::npos && NameHasWord(row.Name, rows.substr(first, last - first + 1));
}

// The farm word that a row the farm added is named by ("Ewe", "Sows"), or none.
const core::TFarmWord *NamingFarmWord(const TSpecies &row) {
    if (!row.Added())
        return nullptr;
    const std::string name = MatchedSpeciesName(row.Name);
    for (const core::TFarmWord &w : core::kFarmWords)
        if (name == w.Word)
            return &w;
    return nullptr;
}

// Whether two farm words stand for a row in common: "gilt" and "sow" for Pig, "nanny" and "doe" for Goat.
bool ShareRows(const core::TFarmWord &a, const core::TFarmWord &b) {
    for (const std::string_view x : a.Rows)
        for (const std::string_view y : b.Rows)
            if (!x.empty() && x == y)
                return true;
    return false;
}

// The farm word the text is, in English or the run's language, ignoring case; or none.
const core::TFarmWord *FarmWordOf(std::string_view text) {
    const std::string folded = core::FoldCase(text);
    for (const std::span<const core::TFarmWord> words :
         {std::span<const core::TFarmWord>(core::kFarmWords), LanguageFarmWords()})
        for (const core::TFarmWord &w : words)
            if (folded == w.Word || folded == w.Plural)
                return &w;
    return nullptr;
}

// The row a farm word stands for, or the error that lists its rows; nothing
// when the text is no farm word. A row the farm named by another word of the
// species is one of them: a farm's row Sow may or may not be meant for its gilts.
std::optional<TResult<int>> FarmWord(const TSpeciesTable &table, std::string_view text) {
    if (const core::TFarmWord *word = FarmWordOf(text)) {
        const core::TFarmWord &w = *word;
        bool named = false; // a row named by a farm word is one of them
        const std::vector<int> rows = RowsWhere(table, [&w, &named](const TSpecies &row) {
            const core::TFarmWord *naming = NamingFarmWord(row);
            const bool namedByKin = naming && ShareRows(*naming, w);
            named = named || namedByKin;
            return namedByKin || FarmWordFinds(row, w.Rows[0]) || FarmWordFinds(row, w.Rows[1]);
        });
        if (rows.size() == 1)
            return rows.front();
        const std::uint64_t n = rows.size();
        if (named)
            return Unmatched(lang::Format(lang::TrN("%1$s is one of %2$d row: %3$s; name the row, or give %1$s a row "
                                                    "of its own in the species table",
                                                    "%1$s is one of %2$d rows: %3$s; name the row, or give %1$s a row "
                                                    "of its own in the species table",
                                                    n),
                                          Quoted(text), n, List(table, rows)));
        // One entry of several rows ("* Cattle", a species and the farm's breeds of it) names
        // their breeds, two entries their species.
        if (!w.Rows[1].empty())
            return Unmatched(lang::Format(lang::TrN("%s is one of %d species: %s; name the species",
                                                    "%s is one of %d species: %s; name the species", n),
                                          Quoted(text), n, List(table, rows)));
        if (w.Rows[0] == "* Cattle")
            return Unmatched(lang::Format(lang::TrN("%s is one of %d cattle breeds: %s; name the breed",
                                                    "%s is one of %d cattle breeds: %s; name the breed", n),
                                          Quoted(text), n, List(table, rows)));
        if (w.Rows[0] == "Horse, *")
            return Unmatched(lang::Format(lang::TrN("%s is one of %d horse breeds: %s; name the breed",
                                                    "%s is one of %d horse breeds: %s; name the breed", n),
                                          Quoted(text), n, List(table, rows)));
        // The species as a word of the sentence: in lower case in English ("goat breeds"), by its
        // name in another language.
        std::string kind;
        for (const char c : w.Rows[0])
            if (c != '*' && c != ',' && c != ' ')
                kind += c;
        kind = lang::CatalogLanguage().empty() ? core::FoldCase(kind) : std::string(ShownName(kind));
        return Unmatched(lang::Format(lang::TrN("%s is one of %d %s breeds: %s; name the breed",
                                                "%s is one of %d %s breeds: %s; name the breed", n),
                                      Quoted(text), n, kind, List(table, rows)));
    }
    return std::nullopt;
}

// The rows a species text stands for: the one FindSpecies finds, else those of a
// farm word or of the names it starts or is a word of; empty when none.
std::vector<int> SpeciesRows(const TSpeciesTable &table, std::string_view text, const TResult<int> &found) {
    if (found)
        return {*found};
    if (const core::TFarmWord *word = FarmWordOf(text))
        return RowsWhere(table, [&w = *word](const TSpecies &row) {
            const core::TFarmWord *naming = NamingFarmWord(row);
            return (naming && ShareRows(*naming, w)) || FarmWordFinds(row, w.Rows[0]) || FarmWordFinds(row, w.Rows[1]);
        });
    std::vector<int> rows = RowsWhere(table, [text](const TSpecies &row) {
        const std::string_view name = row.Name;
        return name.size() > text.size() && core::EqualsIgnoringAsciiCase(name.substr(0, text.size()), text);
    });
    if (rows.empty())
        rows = RowsWhere(table, [text](const TSpecies &row) { return NameHasWord(row.Name, text); });
    return rows;
}

// Whether a row is one of the species' rows, or took the figures of one (its like column).
bool OfRows(const TSpeciesTable &table, const std::vector<int> &rows, int row) {
    const std::string &like = table[row].Like;
    const int species = like.empty() ? row : table.Find(like);
    return std::find(rows.begin(), rows.end(), row) != rows.end() ||
           std::find(rows.begin(), rows.end(), species) != rows.end();
}

bool NoBreed(std::string_view breed) {
    for (const std::string_view none : core::kNoBreedWords)
        if (core::EqualsIgnoringAsciiCase(breed, none))
            return true;
    return false;
}

TError BreedError(std::string message) {
    TError error = Unmatched(std::move(message));
    error.Column = "breed";
    return error;
}

} // namespace

TResult<int> FindSpeciesOfBreed(const TSpeciesTable &table, std::string_view speciesText, std::string_view breedText) {
    const std::string species = core::CollapseBlanks(speciesText), breed = core::CollapseBlanks(breedText);
    if (breed.empty() || NoBreed(breed))
        return FindSpecies(table, species);
    if (const std::string invisible = core::FirstInvisible(breed); !invisible.empty())
        return BreedError(
            lang::Format(lang::Tr("%s has an invisible character, %s, that no breed has; type the breed anew"),
                         QuotedText(breed), invisible));
    if (species.empty())
        return FindSpecies(table, breed);
    const TResult<int> found = FindSpecies(table, species);
    const std::vector<int> rows = SpeciesRows(table, species, found);
    if (rows.empty())
        return found.Errors();
    const std::string quotedSpecies = QuotedText(species);
    // The farm's own row of the breed's name is what the farm means by it.
    const int whole = table.Find(breed);
    if (whole >= 0 && (OfRows(table, rows, whole) || (table[whole].Added() && table[whole].Like.empty())))
        return whole;
    // A row with the breed in its name ("Holstein", "heavy", a farm's "Sheep, Merino"), then the core's breeds.
    std::vector<int> named, listed, outside;
    if (whole >= 0)
        outside.push_back(whole);
    const auto hasBreed = [&breed](const TSpecies &row) {
        const std::string_view name = row.Name;
        return NameHasWord(name, breed) || (name.size() > breed.size() && name[breed.size()] == ' ' &&
                                            core::EqualsIgnoringAsciiCase(name.substr(0, breed.size()), breed));
    };
    for (const int p : RowsWhere(table, hasBreed))
        if (p != whole)
            (OfRows(table, rows, p) ? named : outside).push_back(p);
    for (const core::TBreedName &b : core::kBreeds)
        if (core::EqualsIgnoringAsciiCase(breed, b.Breed)) {
            const int p = table.Find(b.Row);
            (OfRows(table, rows, p) ? listed : outside).push_back(p);
        }
    for (const std::vector<int> *within : {&named, &listed}) {
        if (within->size() == 1)
            return within->front();
        if (within->size() > 1)
            return BreedError(
                lang::Format(lang::Tr("ambiguous breed %s of %s: %s; write the row meant in the breed column"),
                             QuotedText(breed), quotedSpecies, List(table, *within)));
    }
    if (!outside.empty())
        return BreedError(lang::Format(lang::Tr("%s is a breed of %s, not of %s; one of the two columns is wrong"),
                                       QuotedText(breed), List(table, outside), quotedSpecies));
    // Any breed of a species of one row is that row; of several, none is guessed.
    if (rows.size() == 1)
        return rows.front();
    return BreedError(
        lang::Format(lang::Tr("the table has no breed %1$s of %2$s (its rows: %3$s); give %1$s a row in the "
                              "species table, with its own figures or like the row the farm counts it "
                              "as, or write that row in the breed column"),
                     QuotedText(breed), quotedSpecies, List(table, rows)));
}

TResult<int> FindSpecies(const TSpeciesTable &table, std::string_view typed) {
    const std::string collapsed = core::CollapseBlanks(typed);
    const std::string_view text = collapsed;
    if (text.empty())
        return Unmatched(lang::TrC("cell", "empty"));
    // No name has one: the text would be unknown, and its message would not show why.
    if (const std::string invisible = core::FirstInvisible(text); !invisible.empty())
        return Unmatched(
            lang::Format(lang::Tr("%s has an invisible character, %s, that no name has; type the name anew"),
                         QuotedText(text), invisible));

    if (const int whole = table.Find(text); whole >= 0)
        return whole;
    if (const std::optional<std::string_view> english = EnglishName(text))
        if (const int whole = table.Find(*english); whole >= 0)
            return whole;
    if (std::optional<TResult<int>> farm = FarmWord(table, text))
        return std::move(*farm);
    const std::vector<int> prefixed = RowsWhere(table, [text](const TSpecies &row) {
        const std::string_view name = row.Name;
        return name.size() > text.size() && core::EqualsIgnoringAsciiCase(name.substr(0, text.size()), text);
    });
    if (prefixed.size() == 1)
        return prefixed.front();
    if (!prefixed.empty())
        return Unmatched(lang::Format(lang::Tr("ambiguous species %s: %s"), QuotedText(text), List(table, prefixed)));
    // A word of a name: "bear", "swiss".
    const std::vector<int> worded =
        RowsWhere(table, [text](const TSpecies &row) { return NameHasWord(row.Name, text); });
    if (worded.size() == 1)
        return worded.front();
    if (!worded.empty())
        return Unmatched(lang::Format(lang::Tr("ambiguous species %s: %s"), QuotedText(text), List(table, worded)));
    // A well-known breed of a species the table has one row for: "Suffolk" is Sheep.
    std::vector<int> bred;
    for (const core::TBreedName &b : core::kBreeds)
        if (core::EqualsIgnoringAsciiCase(text, b.Breed))
            bred.push_back(table.Find(b.Row));
    if (bred.size() == 1)
        return bred.front();
    if (!bred.empty())
        return Unmatched(
            lang::Format(lang::Tr("ambiguous breed %s: %s; name the species"), QuotedText(text), List(table, bred)));

    // A typing slip counts against the whole name or against its start as long as the text.
    // The distance is at least the difference in length: a text that much longer than
    // a name is too far from it, found so without the cost of comparing a long text.
    const std::size_t allowed = std::max<std::size_t>(2, text.size() / 3);
    std::vector<std::size_t> distance(static_cast<std::size_t>(table.Count()));
    for (int p = 0; p < table.Count(); ++p) {
        const std::string_view name = table[p].Name;
        distance[static_cast<std::size_t>(p)] =
            text.size() > name.size() + allowed
                ? text.size() - name.size()
                : std::min(
                      core::EditDistanceIgnoringAsciiCase(text, name),
                      core::EditDistanceIgnoringAsciiCase(text, name.substr(0, std::min(name.size(), text.size()))));
    }
    const std::size_t best = *std::min_element(distance.begin(), distance.end());
    std::vector<int> closest;
    if (best <= allowed)
        for (int p = 0; p < table.Count() && closest.size() < 3; ++p)
            if (distance[static_cast<std::size_t>(p)] == best)
                closest.push_back(p);
    if (closest.empty())
        return Unmatched(
            lang::Format(lang::Tr("unknown species %s; %s"), QuotedText(text), FixWords().SpeciesList(table.Count())));
    return Unmatched(lang::Format(lang::Tr("unknown species %s; closest: %s"), QuotedText(text), List(table, closest)));
}

} // namespace tovanel::herd

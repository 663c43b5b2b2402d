/*
 * Finds which column of a herd file plays which role, and words the errors, warnings and suggested
 * fixes where that is unclear. ColumnChoices first turns the user's ROLE=NAME texts into choices;
 * MatchHeader then takes them with the header row. It lets the choices claim columns first, then
 * the known header words, then the window and check columns, and last looks at what is left over
 * for likely slips. A shared list of used columns keeps a later pass from claiming what an earlier
 * one took. Names are compared without regard to case or separators throughout.
 */
#include "herd/columns.h"

#include "core/text.h"
#include "herd/fix_words.h"
#include "herd/language_words.h"
#include "lang/message.h"

#include <algorithm>

namespace tovanel::herd {

namespace {

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// MatchedName and SameName both rely on this set, so a separator added here changes the run-time
// and the compile-time comparison together.
constexpr bool Skipped(char c) { return c == ' ' || c == '\t' || c == '-' || c == '_'; }

// MatchedName's equality, at compile time.
constexpr bool SameName(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && Skipped(a[i]))
            ++i;
        while (j < b.size() && Skipped(b[j]))
            ++j;
        // Separators were skipped just before, so trailing ones do not matter. Both texts must end
        // together: "bred" against "bred_until" ends with "until" left over and is no match.
        if (i == a.size() || j == b.size())
            return i == a.size() && j == b.size();
        if (core::AsciiLower(a[i++]) != core::AsciiLower(b[j++]))
            return false;
    }
}

// A word of two roles would give a column one of them by chance; a role's own name is a word of it.
constexpr bool WordsOfOneRole() {
    // Comparing addresses leaves out only the entry itself, so a word listed twice fails even when
    // both entries have the same role.
    for (const THeaderWord &a : kHeaderWords)
        for (const THeaderWord &b : kHeaderWords)
            if (&a != &b && SameName(a.Word, b.Word))
                return false;
    // The cast needs kRoleNames to be in the order of TRole's values, as does all indexing by role
    // below.
    for (std::size_t r = 0; r < kRoleNames.size(); ++r) {
        bool own = false;
        for (const THeaderWord &w : kHeaderWords)
            own = own || (w.Role == static_cast<TRole>(r) && SameName(w.Word, kRoleNames[r]));
        if (!own)
            return false;
    }
    return true;
}
static_assert(WordsOfOneRole(), "every header word once, and every role's own name among them");

} // namespace

// "Bred-Until" and "bred until" both become "breduntil". A text of separators alone becomes empty,
// which the near-miss search passes over.
std::string MatchedName(std::string_view text) {
    std::string out;
    for (const char c : core::FoldCase(text))
        if (!Skipped(c))
            out.push_back(c);
    return out;
}

// Knows only the roles' own names, not the other header words, so the left side of a ROLE=NAME
// text cannot be a synonym.
std::optional<TRole> RoleNamed(std::string_view text) {
    const std::string name = MatchedName(text);
    for (std::size_t r = 0; r < kRoleNames.size(); ++r)
        if (name == MatchedName(kRoleNames[r]))
            return static_cast<TRole>(r);
    return std::nullopt;
}

std::optional<TRole> RoleOfHeader(std::string_view name, std::span<const THeaderWord> more) {
    // The words of the languages are written as FoldCase writes them.
    const std::string folded = core::FoldCase(name);
    // The first match wins and kHeaderWords comes first, so a language's word cannot change the
    // role of a word already there.
    for (const std::span<const THeaderWord> words : {std::span<const THeaderWord>(kHeaderWords), more})
        for (const THeaderWord &w : words)
            if (SameName(folded, w.Word))
                return w.Role;
    return std::nullopt;
}

// Stops at the first text it cannot accept. Whether the named column exists is left to
// MatchHeader, which has the header.
TResult<std::vector<TColumnChoice>> ColumnChoices(const std::vector<std::string> &texts) {
    std::vector<TColumnChoice> choices;
    for (const std::string &text : texts) {
        // The first "=" splits the text, so a column name may contain more of them: "bred=a=b"
        // asks for the column "a=b".
        const std::size_t equals = text.find('=');
        const std::optional<TRole> role =
            equals == std::string::npos ? std::nullopt : RoleNamed(std::string_view(text).substr(0, equals));
        if (!role)
            return TError{TErrorKind::Usage,
                          // TRANSLATORS: %s: the line as given, with where it is given: "--column x=y".
                          lang::Format(lang::Tr("%s: expected ROLE=NAME, ROLE one of animal, id, species, breed, "
                                                "bred, bred_until, born"),
                                       FixWords().ColumnLine(text))};
        // Keeps the role's own spelling, not the user's, so that the check below sees "Bred=x" and
        // "bred=y" as one role, and MatchHeader can look the role up again without failing.
        TColumnChoice choice{kRoleNames[*role], text.substr(equals + 1)};
        for (const TColumnChoice &c : choices)
            if (c.Role == choice.Role)
                return TError{TErrorKind::Usage,
                              // TRANSLATORS: %s: a role, with where it is given: "--column bred".
                              lang::Format(lang::Tr("%s given twice"), FixWords().ColumnLine(choice.Role))};
        choices.push_back(std::move(choice));
    }
    return choices;
}

// Gathers every problem instead of returning at the first. Choices must come from ColumnChoices,
// since their roles are dereferenced unchecked.
THeaderMatch MatchHeader(const std::vector<std::string> &header, const std::vector<TColumnChoice> &choices,
                         const std::optional<std::string> &groupBy) {
    THeaderMatch match;
    // Both run parallel to the header: names holds the trimmed text for messages, matched the form
    // that is compared.
    std::vector<std::string> names, matched;
    for (const std::string &h : header) {
        names.emplace_back(core::TrimBlanks(h));
        matched.push_back(MatchedName(names.back()));
    }
    std::vector<bool> &used = match.Used;
    used.assign(names.size(), false);
    // Three differently named columns of one role report two clashes with the same remedy; it is
    // listed once.
    const auto fix = [&match](const std::string &part) {
        if (std::find(match.Fixes.begin(), match.Fixes.end(), part) == match.Fixes.end())
            match.Fixes.push_back(part);
    };
    std::array<bool, kRoleNames.size()> chosen{};
    for (const TColumnChoice &choice : choices) {
        const TRole role = *RoleNamed(choice.Role);
        // Set even if the column is not found below: the failed choice has its own error, and
        // neither a guess by header words nor a "no column" error should follow it.
        chosen[role] = true;
        const std::string option = FixWords().ColumnLine(choice.Role + "=" + choice.Name);
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (matched[i] == MatchedName(choice.Name))
                found.push_back(i);
        if (found.empty())
            match.Errors.push_back(lang::Format(lang::Tr("%s: no column %s"), option, Quoted(choice.Name)));
        else if (found.size() > 1)
            match.Errors.push_back(lang::Format(lang::Tr("%s: more than one column %s"), option, Quoted(choice.Name)));
        else if (used[found[0]])
            match.Errors.push_back(
                lang::Format(lang::Tr("%s: the column %s is named twice"), option, Quoted(names[found[0]])));
        else
            used[found[0]] = true, match.Role[role] = static_cast<int>(found[0]);
    }
    // Two columns of one role: a name written twice, or two names of it (never a guess which one is meant).
    const auto take = [&](int &at, std::size_t i, const char *role) {
        // Marked even when it turns out to be a duplicate, so that no later pass reports the
        // column again.
        used[i] = true;
        if (at < 0) {
            at = static_cast<int>(i);
            return;
        }
        const std::size_t first = static_cast<std::size_t>(at);
        // Columns of the same name cannot be told apart by --column, which would find both, so
        // this message offers no choice.
        if (matched[first] == matched[i] || !role) {
            match.Errors.push_back(lang::Format(lang::Tr("column %s appears twice"), Quoted(names[i])));
            return;
        }
        match.Errors.push_back(lang::Format(lang::Tr("columns %s and %s are both the %s column; choose one with %s"),
                                            Quoted(names[first]), Quoted(names[i]), role,
                                            FixWords().Column(role, "NAME")));
        fix(FixWords().Column(role, names[first]));
    };
    // A column with a word of a chosen role stays unclaimed: with --column bred=Date, a column
    // "Bred" passes through as an ordinary one.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (const std::optional<TRole> role = RoleOfHeader(names[i], LanguageHeaderWords());
            role && !chosen[*role] && !used[i])
            take(match.Role[*role], i, kRoleNames[*role]);
    for (std::size_t k = 0; k < kWindowColumns.size(); ++k)
        for (std::size_t i = 0; i < names.size(); ++i)
            if (!used[i] && matched[i] == MatchedName(kWindowColumns[k]))
                take(match.Window[k], i, nullptr);
    for (std::size_t k = 0; k < kCheckColumns.size(); ++k)
        for (std::size_t i = 0; i < names.size(); ++i)
            if (!used[i] && matched[i] == MatchedName(kCheckColumns[k]))
                take(match.Checks[k], i, nullptr);

    // A column of that name, or else the column of the role it names ("species" for a "Species" column).
    if (groupBy) {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (matched[i] == MatchedName(*groupBy))
                found.push_back(i);
        const std::optional<TRole> role = RoleNamed(*groupBy);
        // A heading of that very name wins over the role. The column may already be used, as
        // grouping does not claim it.
        if (found.empty() && role && match.Role[*role] >= 0)
            found.push_back(static_cast<std::size_t>(match.Role[*role]));
        if (found.empty())
            match.Errors.push_back(
                lang::Format(lang::Tr("%s: no column %s"), "--group-by " + *groupBy, Quoted(*groupBy)));
        else if (found.size() > 1)
            match.Errors.push_back(
                lang::Format(lang::Tr("%s: more than one column %s"), "--group-by " + *groupBy, Quoted(*groupBy)));
        else
            match.Group = static_cast<int>(found[0]);
    }

    // A column that passes through under a name close to a word of a role may be a slip; the
    // closest word of a role not found is the likeliest. A name that a word starts with
    // ("Bull" of "bull in") is more likely a column of its own.
    std::array<int, kRoleNames.size()> nearMiss{-1, -1, -1, -1, -1, -1, -1};
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (used[i] || matched[i].empty() || static_cast<int>(i) == match.Group)
            continue;
        const THeaderWord *closest = nullptr;
        // Pairs compare by the flag first, so a word of a role still missing beats a closer word
        // of a role already found. The start value is beyond any accepted distance, at most 2; on
        // a tie the earlier word stays.
        std::pair<bool, std::size_t> best{true, 3};
        bool known = false; // a known name, left aside by --column's choice
        for (const THeaderWord &word : kHeaderWords) {
            const std::string other = MatchedName(word.Word);
            // Short words allow fewer slips, as one edit easily turns them into another word.
            // "speces" is 1 edit from "species", within its 2; "specie" is also 1 away but begins
            // the word, so it is allowed 0.
            const std::size_t allowed = other.starts_with(matched[i]) ? 0
                                        : other.size() < 4            ? 0
                                        : other.size() < 6            ? 1
                                                                      : 2;
            const std::pair<bool, std::size_t> key{match.Role[word.Role] >= 0,
                                                   core::EditDistanceIgnoringAsciiCase(matched[i], other)};
            known = known || key.second == 0;
            if (key.second <= allowed && key < best)
                best = key, closest = &word;
        }
        if (!known && closest) {
            match.Used[i] = true; // its own warning says what it may be
            match.Warnings.push_back(lang::Format(lang::Tr("column %s passes through; did you mean %s?"),
                                                  Quoted(names[i]), Quoted(closest->Word)));
            // The first such column is kept for the fix below. A role added to kRoleNames needs
            // its own -1 in the initializer, since an omitted element would be 0, the first
            // column.
            if (nearMiss[closest->Role] < 0)
                nearMiss[closest->Role] = static_cast<int>(i);
        }
    }

    std::string missing;
    // A breed column does in place of a species column, and a choice of either counts even if it
    // failed above.
    const bool species = match.Role[kSpecies] >= 0 || match.Role[kBreed] >= 0 || chosen[kSpecies] || chosen[kBreed];
    for (const TRole role : {kSpecies, kBred})
        if ((role == kSpecies && !species) || (role == kBred && match.Role[kBred] < 0 && !chosen[kBred])) {
            match.Errors.push_back(lang::Format(lang::Tr("no %s column"), Quoted(kRoleNames[role])));
            // Starts with a blank because the messages below have none before their last %s.
            missing +=
                (missing.empty() ? " " : std::string(FixWords().Joined)) + FixWords().Column(kRoleNames[role], "NAME");
            // Suggests the likely misspelt column by its name where one was seen, else the
            // placeholder NAME.
            fix(FixWords().Column(kRoleNames[role],
                                  nearMiss[role] >= 0 ? names[static_cast<std::size_t>(nearMiss[role])] : "NAME"));
        }
    if (!missing.empty()) {
        std::vector<std::string> shown;
        // Caps the list at 20 names, so a very wide file still gives a readable message; a 21st
        // shows as "...".
        for (std::size_t i = 0; i < names.size() && i < 20; ++i)
            shown.push_back(Quoted(names[i]));
        if (names.size() > 20)
            shown.push_back("...");
        const std::string found = lang::JoinList(shown);
        // A single column often means that the lines were not split at the right character, hence
        // the added hint about sep=X.
        match.Errors.push_back(
            names.size() == 1
                ? lang::Format(lang::Tr("the columns are %s; name the ones meant with%s; a file split at another "
                                        "character names it in a first line sep=X"),
                               found, missing)
                : lang::Format(lang::Tr("the columns are %s; name the ones meant with%s"), found, missing));
    }
    return match;
}

} // namespace tovanel::herd

#include "herd/columns.h"

#include "core/text.h"
#include "herd/fix_words.h"

namespace tovanel::herd {

namespace {

constexpr bool Skipped(char c) { return c == ' ' || c == '\t' || c == '-' || c == '_'; }

// MatchedName's equality, at compile time.
constexpr bool SameName(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && Skipped(a[i]))
            ++i;
        while (j < b.size() && Skipped(b[j]))
            ++j;
        if (i == a.size() || j == b.size())
            return i == a.size() && j == b.size();
        if (core::AsciiLower(a[i++]) != core::AsciiLower(b[j++]))
            return false;
    }
}

// A word of two roles would give a column one of them by chance; a role's own name is a word of it.
constexpr bool WordsOfOneRole() {
    for (const THeaderWord &a : kHeaderWords)
        for (const THeaderWord &b : kHeaderWords)
            if (&a != &b && SameName(a.Word, b.Word))
                return false;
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

std::string MatchedName(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (!Skipped(c))
            out.push_back(core::AsciiLower(c));
    return out;
}

std::optional<TRole> RoleNamed(std::string_view text) {
    const std::string name = MatchedName(text);
    for (std::size_t r = 0; r < kRoleNames.size(); ++r)
        if (name == MatchedName(kRoleNames[r]))
            return static_cast<TRole>(r);
    return std::nullopt;
}

std::optional<TRole> RoleOfHeader(std::string_view name, std::span<const THeaderWord> more) {
    for (const std::span<const THeaderWord> words : {std::span<const THeaderWord>(kHeaderWords), more})
        for (const THeaderWord &w : words)
            if (SameName(name, w.Word))
                return w.Role;
    return std::nullopt;
}

TResult<std::vector<TColumnChoice>> ColumnChoices(const std::vector<std::string> &texts) {
    std::vector<TColumnChoice> choices;
    for (const std::string &text : texts) {
        const std::size_t equals = text.find('=');
        const std::optional<TRole> role =
            equals == std::string::npos ? std::nullopt : RoleNamed(std::string_view(text).substr(0, equals));
        if (!role)
            return TError{TErrorKind::Usage, FixWords().ColumnLine(text) +
                                                 ": expected ROLE=NAME, ROLE one of animal, id, species, breed, "
                                                 "bred, bred_until, born"};
        TColumnChoice choice{kRoleNames[*role], text.substr(equals + 1)};
        for (const TColumnChoice &c : choices)
            if (c.Role == choice.Role)
                return TError{TErrorKind::Usage, FixWords().ColumnLine(choice.Role) + " given twice"};
        choices.push_back(std::move(choice));
    }
    return choices;
}

} // namespace tovanel::herd

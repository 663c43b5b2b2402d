#include "herd/columns.h"

#include "core/text.h"

namespace tovanel::herd {

std::string MatchedName(std::string_view text) {
    std::string out;
    for (const char c : core::FoldCase(text))
        if (c != ' ' && c != '\t' && c != '-' && c != '_')
            out.push_back(c);
    return out;
}

std::optional<TRole> RoleNamed(std::string_view text) {
    const std::string name = MatchedName(text);
    for (std::size_t r = 0; r < std::size(kRoles); ++r)
        if (name == MatchedName(kRoles[r].Role))
            return static_cast<TRole>(r);
    return std::nullopt;
}

TResult<std::vector<TColumnChoice>> ColumnChoices(const std::vector<std::string> &texts) {
    std::vector<TColumnChoice> choices;
    for (const std::string &text : texts) {
        const std::size_t equals = text.find('=');
        const std::optional<TRole> role =
            equals == std::string::npos ? std::nullopt : RoleNamed(std::string_view(text).substr(0, equals));
        if (!role)
            return TError{TErrorKind::Usage,
                          "--column " + text +
                              ": expected ROLE=NAME, ROLE one of animal, species, bred, bred_until, born"};
        TColumnChoice choice{kRoles[*role].Role, text.substr(equals + 1)};
        for (const TColumnChoice &c : choices)
            if (c.Role == choice.Role)
                return TError{TErrorKind::Usage, "--column " + choice.Role + " given twice"};
        choices.push_back(std::move(choice));
    }
    return choices;
}

} // namespace tovanel::herd

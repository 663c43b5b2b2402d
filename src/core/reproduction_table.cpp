#include "reproduction_table.h"

#include "gestation_table.h"

#include <algorithm>
#include <iterator>

namespace tovanel::core {

namespace {

// Every row of the gestation table has its figures, in its order, so that none is forgotten;
// a cycle has both ends and its source, and a check its source; both end before the shortest
// gestation, as a species table's own must (so a built-in row's checks never fall outside it).
constexpr bool RowsMatchTheGestationTable() {
    if (std::size(kReproductionRows) != std::size(kAnimalRows))
        return false;
    for (std::size_t i = 0; i < std::size(kAnimalRows); ++i) {
        const TReproduction &r = kReproductionRows[i];
        if (r.Name != kAnimalRows[i].Name || r.CycleSource.empty() || (r.CycleShortest == 0) != (r.CycleLongest == 0) ||
            r.CycleShortest > r.CycleLongest || r.CheckDays < 0 || (r.CheckDays > 0) == r.CheckSource.empty() ||
            r.CycleLongest >= kAnimalRows[i].MinDays || r.CheckDays >= kAnimalRows[i].MinDays)
            return false;
    }
    return true;
}
static_assert(RowsMatchTheGestationTable(), "one row of figures for each gestation row, in its order, inside it");

} // namespace

const TReproduction *Reproduction(std::string_view name) {
    const auto found = std::find_if(std::begin(kReproductionRows), std::end(kReproductionRows),
                                    [name](const TReproduction &r) { return r.Name == name; });
    return found == std::end(kReproductionRows) ? nullptr : found;
}

TBirthChecks BirthChecks(const TReproduction &figures, TDateTime bred, std::optional<TDateTime> until,
                         const TDueWindow &window, const TCheckRequest &request) {
    const TDateTime last = until.value_or(bred);
    TBirthChecks checks;
    if (request.Heat && figures.CycleShortest > 0) {
        checks.HeatFrom = std::max(bred + figures.CycleShortest, last > bred ? last + 1 : bred);
        checks.HeatTo = last + figures.CycleLongest;
    }
    if (request.Check && (request.CheckAfter || figures.CheckDays > 0))
        checks.Check = last + request.CheckAfter.value_or(figures.CheckDays);
    if (request.DryOff && figures.Dairy)
        checks.DryOff = window.Earliest - request.DryDays;
    if (request.Move)
        checks.Move = window.Earliest - request.MoveBefore;
    return checks;
}

TChecksOutside ChecksOutside(const TReproduction &figures, int shortest, int longest, const TCheckRequest &request) {
    const int checkDays = request.CheckAfter.value_or(figures.CheckDays);
    return {request.Heat && figures.CycleShortest > 0 && figures.CycleLongest > longest,
            request.Check && checkDays > 0 && checkDays > longest,
            request.DryOff && figures.Dairy && request.DryDays > shortest,
            request.Move && request.MoveBefore > shortest};
}

} // namespace tovanel::core

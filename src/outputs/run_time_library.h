// Libraries a writer opens only when it is asked for: libical for a calendar,
// Pango and cairo for a PDF chart, so that other runs load neither them nor
// what they bring (ICU, the X libraries). Each is opened once and kept.
//
// Example:
//   #define ICAL_FUNCTIONS(X) X(icalcomponent_new) X(icalcomponent_free)
//   struct TIcal { ICAL_FUNCTIONS(TOVANEL_RUN_TIME_POINTER) };
//   TResult<const TIcal *> ical = LoadRunTimeLibrary<TIcal>("libical.so.3", "libical for the calendar file",
//       [](const TRunTimeLibrary &library, TIcal &f) { ICAL_FUNCTIONS(TOVANEL_RUN_TIME_BIND) return Done(); });
#pragma once

#include "herd/result.h"

#include <string>

namespace tovanel::outputs {

// An opened library, and the name it was opened by, for messages.
struct TRunTimeLibrary {
    void *Handle = nullptr;
    const char *Name = "";

    // The function of that name, or a Failure "<Name> lacks <function>".
    herd::TResult<void *> Function(const char *function) const;
};

// Opens the library of that file name, or a Failure "cannot load <what>: <why>".
herd::TResult<TRunTimeLibrary> OpenRunTimeLibrary(const char *name, const std::string &what);

// A member of a table of functions, with the type its header declares.
#define TOVANEL_RUN_TIME_POINTER(function) decltype(&::function) function = nullptr;
// In a bind function (below): the table's member of that name, from library, or its error.
#define TOVANEL_RUN_TIME_BIND(function)                                                                                \
    if (const herd::TResult<void *> found = library.Function(#function); !found)                                       \
        return found.Errors();                                                                                         \
    else                                                                                                               \
        f.function = reinterpret_cast<decltype(&::function)>(*found);

// The table of functions of the library, bound by bind(library, table) on first use; the same
// table after. The first failure's error, every time it is asked again.
template <class TTable, class TBind>
herd::TResult<const TTable *> LoadRunTimeLibrary(const char *name, const std::string &what, TBind bind) {
    static TTable table;
    static const herd::TStatus loaded = [&]() -> herd::TStatus {
        const herd::TResult<TRunTimeLibrary> library = OpenRunTimeLibrary(name, what);
        if (!library)
            return library.Errors();
        return bind(*library, table);
    }();
    if (!loaded)
        return loaded.Errors();
    return &table;
}

} // namespace tovanel::outputs

#include "outputs/run_time_library.h"

#include "lang/message.h"

#include <dlfcn.h>

namespace tovanel::outputs {

herd::TResult<void *> TRunTimeLibrary::Function(const char *function) const {
    if (void *found = ::dlsym(Handle, function))
        return found;
    // TRANSLATORS: a library's file name, then a function it should have: "libical.so.3 lacks icalcomponent_new"
    return herd::TError{herd::TErrorKind::Failure, lang::Format(lang::Tr("%s lacks %s"), Name, function)};
}

herd::TResult<TRunTimeLibrary> OpenRunTimeLibrary(const char *name, const std::string &what) {
    if (void *handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL))
        return TRunTimeLibrary{handle, name};
    // TRANSLATORS: what is loaded and what for, then the system's reason in English: "cannot load libical for the
    // calendar file: libical.so.3: cannot open shared object file"
    return herd::TError{herd::TErrorKind::Failure, lang::Format(lang::Tr("cannot load %s: %s"), what, ::dlerror())};
}

} // namespace tovanel::outputs

#include "outputs/run_time_library.h"

#include <dlfcn.h>

namespace tovanel::outputs {

herd::TResult<void *> TRunTimeLibrary::Function(const char *function) const {
    if (void *found = ::dlsym(Handle, function))
        return found;
    return herd::TError{herd::TErrorKind::Failure, std::string(Name) + " lacks " + function};
}

herd::TResult<TRunTimeLibrary> OpenRunTimeLibrary(const char *name, const std::string &what) {
    if (void *handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL))
        return TRunTimeLibrary{handle, name};
    return herd::TError{herd::TErrorKind::Failure, "cannot load " + what + ": " + std::string(::dlerror())};
}

} // namespace tovanel::outputs

#include "lang/message.h"

#include <libintl.h>

namespace tovanel::lang {

namespace {
constexpr const char *kDomain = "tovanel";
} // namespace

const char *Tr(const char *message) { return ::dgettext(kDomain, message); }

const char *TrN(const char *singular, const char *plural, std::uint64_t n) {
    // gettext's count is an unsigned long; a larger one takes the form of the many.
    return ::dngettext(kDomain, singular, plural, static_cast<unsigned long>(n));
}

const char *TrC(const char *context, const char *message) {
    // The catalogs key a message with a context as "context\4message" (msgctxt).
    const std::string key = std::string(context) + '\4' + message;
    const char *translated = ::dgettext(kDomain, key.c_str());
    return translated == key.c_str() ? message : translated;
}

} // namespace tovanel::lang

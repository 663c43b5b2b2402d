// The browser's messages: the module has no file system for gettext to read a
// catalog from, so the page, which has the catalog of its language already,
// answers each message (Module.translate; none for English).
#include "lang/message.h"

#include <emscripten.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>

namespace tovanel::lang {

namespace {

// The translation of key for count n (n < 0: a message without plural forms) as
// a UTF-8 string the caller frees, or null where the page has none.
EM_JS(char *, PageTranslation, (const char *key, double n), {
    const translate = Module["translate"];
    const text = translate && translate(UTF8ToString(key), n);
    if (typeof text != "string")
        return 0;
    const size = lengthBytesUTF8(text) + 1;
    const pointer = _malloc(size);
    if (pointer)
        stringToUTF8(text, pointer, size);
    return pointer;
});

// Kept for the run, as gettext keeps its catalog: a message's text stays valid.
const char *Lookup(const std::string &key, double n, const char *fallback) {
    static std::map<std::pair<std::string, double>, std::string> found;
    const auto known = found.find({key, n});
    if (known != found.end())
        return known->second.c_str();
    char *text = PageTranslation(key.c_str(), n);
    if (!text)
        return fallback;
    const auto &[entry, added] = found.emplace(std::pair(key, n), text);
    std::free(text);
    return entry->second.c_str();
}

} // namespace

const char *Tr(const char *message) { return Lookup(message, -1, message); }

const char *TrN(const char *singular, const char *plural, std::uint64_t n) {
    return Lookup(singular, static_cast<double>(n), n == 1 ? singular : plural);
}

const char *TrC(const char *context, const char *message) {
    return Lookup(std::string(context) + '\4' + message, -1, message);
}

} // namespace tovanel::lang

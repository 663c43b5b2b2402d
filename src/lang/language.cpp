#include "lang/language.h"

#include "lang/message.h"

#include <clocale>
#include <cstdlib>
#include <libintl.h>

namespace tovanel::lang {

namespace {

bool IsCLocale(std::string_view name) {
    return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.") || name.starts_with("POSIX.");
}

std::string_view Variable(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
}

} // namespace

std::string MessageLanguages(const TLocaleEnvironment &environment) {
    std::string_view locale = environment.LcAll;
    if (locale.empty())
        locale = environment.LcMessages;
    if (locale.empty())
        locale = environment.Lang;
    if (IsCLocale(locale))
        return "";
    return std::string(environment.Language.empty() ? locale : environment.Language);
}

TLocaleEnvironment ProcessLocaleEnvironment() {
    return {.Language = Variable("LANGUAGE"),
            .LcAll = Variable("LC_ALL"),
            .LcMessages = Variable("LC_MESSAGES"),
            .Lang = Variable("LANG")};
}

void UseLanguages(const std::string &languages, const std::string &directory) {
    // gettext reads LANGUAGE whenever the locale of messages is not C, and a
    // locale of messages that is UTF-8 exists on every machine: so a catalog is
    // found without the language's locale installed.
    ::setenv("LANGUAGE", languages.c_str(), 1);
    std::setlocale(LC_MESSAGES, languages.empty() ? "C" : "C.UTF-8");
    ::bindtextdomain("tovanel", directory.c_str());
    ::bind_textdomain_codeset("tovanel", "UTF-8");
    // The system's own texts in our messages (strerror's) follow LANGUAGE too; without
    // the language's locale they would come in ASCII: "Net takogo fajla" for "Нет такого файла".
    ::bind_textdomain_codeset("libc", "UTF-8");
}

std::string_view CatalogLanguage() {
    // TRANSLATORS: this catalog's file name without ".po": de, pt, zh_CN.
    const std::string_view name = TrC("the catalog's language", "en");
    return name == "en" ? std::string_view() : name;
}

} // namespace tovanel::lang

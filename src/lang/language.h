#pragma once
// The run's language: which catalogs a run reads, chosen as GNU programs choose.
//
// The languages come from the environment (LANGUAGE, a list in order of
// preference, unless the locale of messages is C; that locale is LC_ALL, else
// LC_MESSAGES, else LANG) or from an explicit choice. Only messages follow it:
// dates keep following LC_TIME.
//
//   MessageLanguages({.Language = "de:fr", .Lang = "es_AR.UTF-8"})  // "de:fr"
//   MessageLanguages({.Lang = "C.UTF-8"})                           // "" (English)
#include <string>
#include <string_view>

namespace tovanel::lang {

struct TLocaleEnvironment {
    std::string_view Language; // LANGUAGE
    std::string_view LcAll;    // LC_ALL
    std::string_view LcMessages;
    std::string_view Lang;
};

// The languages asked for, as a colon-separated list; empty for English.
std::string MessageLanguages(const TLocaleEnvironment &environment);

// The environment of this process.
TLocaleEnvironment ProcessLocaleEnvironment();

// Reads the catalogs of languages (a colon list, e.g. "de" or "pt_BR:pt"; empty:
// English) from directory (DIR/LANG/LC_MESSAGES/tovanel.mo) for the rest of the
// run, whatever locales the machine has installed. Call once, before any message
// is looked up and before any thread starts: gettext keeps what it has found.
void UseLanguages(const std::string &languages, const std::string &directory);

// The language of the catalog the messages come from, as its file is named ("de",
// "zh_CN"); empty for English.
std::string_view CatalogLanguage();

} // namespace tovanel::lang

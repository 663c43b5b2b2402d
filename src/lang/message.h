#pragma once
// Messages in the run's language.
//
// Tr, TrN and TrC mark a message for the catalogs (xgettext reads these three
// names) and look it up in the catalog of the language chosen by UseLanguage();
// before that, and for a message no catalog has, they give the English text.
// Format fills a message's %s and %d from its arguments; a catalog may reorder
// them as %2$s, as C's printf reads positions.
//
//   Format(TrN("in %d day", "in %d days", 3), 3)  // "in 3 days"; "in 3 Tagen" in German
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tovanel::lang {

// The message in the run's language.
const char *Tr(const char *message);
// The form of the message for count n: singular or plural in English, as many
// forms as the language has in its catalog.
const char *TrN(const char *singular, const char *plural, std::uint64_t n);
// A message whose English text means more than one thing, told apart by its context.
const char *TrC(const char *context, const char *message);

// pattern with its conversions (%s, %d, %N$s, %N$d) replaced by the arguments in
// order or by position, and %% by %. A conversion with no argument stays as it is.
std::string FormatArgs(std::string_view pattern, std::initializer_list<std::string> args);

inline std::string ArgText(std::string_view text) { return std::string(text); }
template <std::integral T>
requires(!std::same_as<T, char> && !std::same_as<T, bool>) std::string ArgText(T number) {
    return std::to_string(number);
}

// The items of a list shown to a reader, between them the language's separator:
// "'Ewe', 'Doe'" in English, "'母羊'、'母山羊'" in Chinese.
std::string JoinList(const std::vector<std::string> &items);

template <typename... T>
std::string Format(std::string_view pattern, const T &...args) {
    return FormatArgs(pattern, {ArgText(args)...});
}

} // namespace tovanel::lang

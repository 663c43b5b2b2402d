// The words of a herd file's header in the languages of the message catalogs,
// read besides kHeaderWords (columns.h); written in lower case as core::FoldCase
// writes them. tests/herd holds each language's words to the English ones: a
// word of one role only.
#pragma once

#include "herd/columns.h"

#include <span>
#include <string_view>

namespace tovanel::herd {

// RoleOfHeader compares these with a folded heading through SameName, which skips blanks, tabs,
// hyphens and underscores on both sides and needs all the rest to agree. "Belegt-Bis" and
// "belegtbis" both find "belegt bis", while "belegt" alone stays the breeding date.
inline constexpr THeaderWord kGermanHeaderWords[] = {
    {"tier", kAnimal},    {"tiername", kAnimal},  {"ohrmarke", kId},      {"ohrmarkennummer", kId},
    {"lom", kId},         {"tierart", kSpecies},  {"art", kSpecies},      {"rasse", kBreed},
    {"belegt", kBred},    {"belegdatum", kBred},  {"besamt", kBred},      {"besamungsdatum", kBred},
    {"deckdatum", kBred}, {"gedeckt", kBred},     {"belegt bis", kUntil}, {"deckende", kUntil},
    {"abkalbung", kBorn}, {"abgekalbt", kBorn},   {"kalbedatum", kBorn},  {"geburt", kBorn},
    {"abgelammt", kBorn}, {"abgeferkelt", kBorn},
};

// Accents count, as SameName compares bytes beyond ASCII as they stand: "parió" is found with its
// accent only, and a spelling without it would need an entry of its own.
inline constexpr THeaderWord kSpanishHeaderWords[] = {
    {"nombre", kAnimal},
    {"caravana", kId},
    {"arete", kId},
    {"especie", kSpecies},
    {"raza", kBreed},
    {"fecha de servicio", kBred},
    {"servicio", kBred},
    {"servida", kBred},
    {"inseminación", kBred},
    {"fecha de inseminación", kBred},
    {"monta", kBred},
    {"servicio hasta", kUntil},
    {"fin de monta", kUntil},
    {"parto", kBorn},
    {"fecha de parto", kBorn},
    {"parió", kBorn},
    {"parición", kBorn},
};

// The apostrophe in "date d'insémination" is no separator to Skipped, so it is compared like a
// letter and must be in the heading.
inline constexpr THeaderWord kFrenchHeaderWords[] = {
    {"nom", kAnimal},
    {"boucle", kId},
    {"numéro de travail", kId},
    {"espèce", kSpecies},
    {"race", kBreed},
    {"saillie", kBred},
    {"date de saillie", kBred},
    {"insémination", kBred},
    {"date d'insémination", kBred},
    {"ia", kBred},
    {"saillie jusqu'au", kUntil},
    {"fin de saillie", kUntil},
    {"mise bas", kBorn},
    {"date de mise bas", kBorn},
    {"vêlage", kBorn},
    {"date de vêlage", kBorn},
    {"agnelage", kBorn},
};

// "parto" stands in the Spanish table too, with the same role, so the heading reads alike
// whichever of the two is consulted.
inline constexpr THeaderWord kPortugueseHeaderWords[] = {
    {"nome", kAnimal},        {"brinco", kId},
    {"espécie", kSpecies},    {"raça", kBreed},
    {"cobertura", kBred},     {"data da cobertura", kBred},
    {"inseminação", kBred},   {"data da inseminação", kBred},
    {"iatf", kBred},          {"cobertura até", kUntil},
    {"fim da monta", kUntil}, {"parto", kBorn},
    {"data do parto", kBorn}, {"pariu", kBorn},
    {"parição", kBorn},
};

inline constexpr THeaderWord kRussianHeaderWords[] = {
    {"животное", kAnimal}, {"кличка", kAnimal},    {"бирка", kId},        {"инвентарный номер", kId},
    {"вид", kSpecies},     {"порода", kBreed},     {"осеменение", kBred}, {"дата осеменения", kBred},
    {"случка", kBred},     {"дата случки", kBred}, {"случка до", kUntil}, {"конец случки", kUntil},
    {"отел", kBorn},       {"дата отела", kBorn},  {"роды", kBorn},       {"дата родов", kBorn},
    {"окот", kBorn},       {"опорос", kBorn},
};

// The separators SameName skips are ASCII bytes, which never occur inside a UTF-8 character, so
// its byte-by-byte walk cannot split one of these letters.
inline constexpr THeaderWord kHindiHeaderWords[] = {
    {"पशु", kAnimal},
    {"नाम", kAnimal},
    {"टैग", kId},
    {"प्रजाति", kSpecies},
    {"नस्ल", kBreed},
    {"गर्भाधान", kBred},
    {"गर्भाधान तिथि", kBred},
    {"गर्भाधान की तारीख", kBred},
    {"गर्भाधान अंत", kUntil},
    {"ब्याना", kBorn},
    {"ब्याने की तारीख", kBorn},
};

inline constexpr THeaderWord kChineseHeaderWords[] = {
    {"牲畜", kAnimal},   {"名字", kAnimal},  {"耳标", kId},       {"畜号", kId},
    {"编号", kId},       {"物种", kSpecies}, {"畜种", kSpecies},  {"品种", kBreed},
    {"配种日期", kBred}, {"配种", kBred},    {"输精日期", kBred}, {"配种结束", kUntil},
    {"分娩日期", kBorn}, {"分娩", kBorn},    {"产犊日期", kBorn}, {"产羔日期", kBorn},
};

// Words only views one of the tables above; they are constants with static storage, so a copied
// span stays valid for the whole run.
struct TLanguageHeaderWords {
    std::string_view Language; // as its catalog is named: "de", "zh_CN"
    std::span<const THeaderWord> Words;
};

// A new table needs a row here to be tied to its language. MatchHeader's near-miss search reads
// kHeaderWords alone, so a misspelt heading gets no suggestion from these words.
inline constexpr TLanguageHeaderWords kLanguageHeaderWords[] = {
    {"de", kGermanHeaderWords},     {"es", kSpanishHeaderWords}, {"fr", kFrenchHeaderWords},
    {"pt", kPortugueseHeaderWords}, {"ru", kRussianHeaderWords}, {"hi", kHindiHeaderWords},
    {"zh_CN", kChineseHeaderWords},
};

} // namespace tovanel::herd

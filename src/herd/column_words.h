// The names of a herd file's columns in the languages of the message catalogs,
// read besides the English ones of columns.h; tests/herd holds each language's
// names to the English ones (no name of two roles).
#pragma once

#include "herd/columns.h"

#include <array>
#include <string_view>

namespace tovanel::herd {

struct TLanguageRoleNames {
    std::string_view Language; // as its catalog is named: "de", "zh_CN"
    // By role, in the order of kRoles; empty ones unused.
    std::array<std::array<std::string_view, 7>, std::size(kRoles)> Names;
};

inline constexpr TLanguageRoleNames kLanguageRoleNames[] = {
    {"de",
     {{{"tier", "tiername", "name", "ohrmarke", "ohrmarkennummer"},
       {"tierart", "art", "rasse"},
       {"belegt", "belegdatum", "besamt", "besamungsdatum", "deckdatum", "gedeckt"},
       {"belegt bis", "deckende"},
       {"abkalbung", "abgekalbt", "kalbedatum", "geburt", "geboren", "abgelammt", "abgeferkelt"}}}},
    {"es",
     {{{"animal", "nombre", "caravana", "arete"},
       {"especie", "raza"},
       {"fecha de servicio", "servicio", "servida", "inseminación", "fecha de inseminación", "monta"},
       {"servicio hasta", "fin de monta"},
       {"parto", "fecha de parto", "parió", "parición"}}}},
    {"fr",
     {{{"animal", "nom", "boucle", "numéro de travail"},
       {"espèce", "race"},
       {"saillie", "date de saillie", "insémination", "date d'insémination", "ia"},
       {"saillie jusqu'au", "fin de saillie"},
       {"mise bas", "date de mise bas", "vêlage", "date de vêlage", "agnelage", "né"}}}},
    {"pt",
     {{{"animal", "nome", "brinco"},
       {"espécie", "raça"},
       {"cobertura", "data da cobertura", "inseminação", "data da inseminação", "iatf"},
       {"cobertura até", "fim da monta"},
       {"parto", "data do parto", "pariu", "parição"}}}},
    {"ru",
     {{{"животное", "кличка", "бирка", "номер"},
       {"вид", "порода"},
       {"осеменение", "дата осеменения", "случка", "дата случки"},
       {"случка до", "конец случки"},
       {"отел", "дата отела", "роды", "дата родов", "окот", "опорос"}}}},
    {"hi",
     {{{"पशु", "नाम", "टैग"},
       {"प्रजाति", "नस्ल"},
       {"गर्भाधान", "गर्भाधान तिथि", "गर्भाधान की तारीख"},
       {"गर्भाधान अंत"},
       {"ब्याना", "ब्याने की तारीख", "जन्म"}}}},
    {"zh_CN",
     {{{"牲畜", "畜号", "耳标", "名字", "编号"},
       {"物种", "品种", "畜种"},
       {"配种日期", "配种", "输精日期"},
       {"配种结束"},
       {"分娩日期", "分娩", "产犊日期", "产羔日期"}}}},
};

// The column names of a language as its catalog is named ("de"), or nullptr.
const TLanguageRoleNames *LanguageRoleNames(std::string_view language);

} // namespace tovanel::herd

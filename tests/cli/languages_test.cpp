// The companion in the breeder's language: one run of each kind per catalog,
// the language chosen from the environment as GNU programs choose it.
#include "run_cli.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using tovanel::cli::testing::TCliSandbox;
using tovanel::cli::testing::TRun;
using tovanel::cli::testing::TStart;

const std::vector<std::string> kDue = {"due", "cat", "2005-01-15", "--today", "2005-03-03"};
const std::vector<std::string> kList = {"herd", "-", "--list", "--today", "2026-06-01"};

// A herd as a farm of each language keeps it: the header's words, a species' name
// and a farm word in the language; a farm word of several breeds is refused.
struct TLanguage {
    const char *locale;
    const char *header; // animal, species, bred, born
    const char *due;
    const char *sheep, *goat; // a name of the species, a farm word or a name
    const char *list;
    std::pair<const char *, const char *> cattle; // a word of every breed, the start of its refusal
};

TEST(CliLanguages, HerdInEachCatalogsLanguage) {
    const std::vector<TLanguage> languages = {
        {"de_DE.UTF-8",
         "Tier,Tierart,Belegt,Abkalbung\n",
         "Katze: Geburtstermin 03/15/2005 bis 03/24/2005, in 12 bis 21 Tagen\n",
         "Schaf",
         "Geiß",
         "TIER  TIERART  ZEITRAUM                   TAGE  STAND\n"
         "Mia   Ziege    02/26/2026 bis 03/06/2026        geboren\n"
         "Ada   Schaf    03/30/2026                  -63  63 Tage überfällig\n"
         "Zoe   Ziege    09/26/2026 bis 10/04/2026   117  erwartet\n",
         {"Kuh", "tovanel-cli: SPECIES: 'Kuh' ist eine von 10 Rinderrassen: 'Angus-Rind'"}},
        {"es_AR.UTF-8",
         "Animal,Especie,Fecha de servicio,Parto\n",
         "Gato: parto del 03/15/2005 al 03/24/2005, en 12 a 21 días\n",
         "Oveja",
         "Chiva",
         "ANIMAL  ESPECIE  PERÍODO                  DÍAS  ESTADO\n"
         "Mia     Cabra    02/26/2026 a 03/06/2026        parida\n"
         "Ada     Oveja    03/30/2026                -63  atrasada 63 días\n"
         "Zoe     Cabra    09/26/2026 a 10/04/2026   117  por parir\n",
         {"Vaca", "tovanel-cli: SPECIES: 'Vaca' es una de 10 razas bovinas: 'Angus'"}},
        {"fr_FR.UTF-8",
         "Animal,Espèce,Saillie,Mise bas\n",
         "Chat : mise bas du 03/15/2005 au 03/24/2005, dans 12 à 21 jours\n",
         "Mouton",
         "Bouc",
         "ANIMAL  ESPÈCE  PÉRIODE                   JOURS  ÉTAT\n"
         "Mia     Chèvre  02/26/2026 au 03/06/2026         mise bas\n"
         "Ada     Mouton  03/30/2026                  -63  en retard de 63 jours\n"
         "Zoe     Chèvre  09/26/2026 au 10/04/2026    117  à venir\n",
         {"Vache", "tovanel-cli: SPECIES: 'Vache' est l'une de 10 races bovines : 'Angus'"}},
        {"pt_BR.UTF-8",
         "Animal,Espécie,Cobertura,Parto\n",
         "Gato: parto de 03/15/2005 a 03/24/2005, em 12 a 21 dias\n",
         "Ovelha",
         "Bode",
         "ANIMAL  ESPÉCIE  PERÍODO                  DIAS  SITUAÇÃO\n"
         "Mia     Cabra    02/26/2026 a 03/06/2026        parida\n"
         "Ada     Ovelha   03/30/2026                -63  atrasada 63 dias\n"
         "Zoe     Cabra    09/26/2026 a 10/04/2026   117  a parir\n",
         {"Vaca", "tovanel-cli: SPECIES: 'Vaca' é uma de 10 raças bovinas: 'Angus'"}},
        {"ru_RU.UTF-8",
         "Кличка,Вид,Дата осеменения,Отел\n",
         "Кошка: роды с 03/15/2005 по 03/24/2005, через 12–21 день\n",
         "Овца",
         "Козёл",
         "ЖИВОТНОЕ  ВИД   СРОК                     ДНЕЙ  СОСТОЯНИЕ\n"
         "Mia       Коза  02/26/2026 – 03/06/2026        роды 03/01/2026, в срок\n"
         "Ada       Овца  03/30/2026                -63  просрочено на 63 дня\n"
         "Zoe       Коза  09/26/2026 – 10/04/2026   117  ожидается\n",
         {"Корова", "tovanel-cli: SPECIES: 'Корова' — одна из 10 пород КРС: 'Абердин-ангусская порода'"}},
        {"hi_IN.UTF-8",
         "पशु,प्रजाति,गर्भाधान की तारीख,ब्याना\n",
         "बिल्ली: ब्याने का समय 03/15/2005 से 03/24/2005, 12 से 21 दिनों में\n",
         "भेड़",
         "बकरा",
         "पशु   प्रजाति  समय                      दिन  स्थिति\n"
         "Mia  बकरी    02/26/2026 से 03/06/2026       03/01/2026 को ब्याई, समय पर\n"
         "Ada  भेड़      03/30/2026               -63  63 दिन की देर\n"
         "Zoe  बकरी    09/26/2026 से 10/04/2026  117  आने वाली\n",
         {"गाय", "tovanel-cli: SPECIES: 'गाय' मवेशियों की 10 नस्लों में से एक है: 'एंगस मवेशी'"}},
        {"zh_CN.UTF-8",
         "耳标,物种,配种日期,分娩日期\n",
         "猫：预产期 03/15/2005 至 03/24/2005，12 至 21 天后\n",
         "绵羊",
         "山羊",
         "牲畜  物种  预产期                    天数  状态\n"
         "Mia   山羊  02/26/2026 至 03/06/2026        03/01/2026 已分娩，在预产期内\n"
         "Ada   绵羊  03/30/2026                 -63  超期 63 天\n"
         "Zoe   山羊  09/26/2026 至 10/04/2026   117  待产\n",
         {"母牛", "tovanel-cli: SPECIES: '母牛' 对应 10 个牛品种：'安格斯牛'"}},
    };
    TCliSandbox sandbox;
    for (const TLanguage &language : languages) {
        SCOPED_TRACE(language.locale);
        // The language's locale need not be installed: messages follow it all the same.
        const TStart start = {.Environment = {std::string("LC_ALL=") + language.locale}};
        const TRun due = sandbox.Run(kDue, "", start);
        EXPECT_EQ(due.Out, language.due);
        EXPECT_EQ(due.ExitCode, 0);
        const std::string herd = std::string(language.header) + "Ada," + language.sheep + ",2025-11-02,\n" + "Zoe," +
                                 language.goat + ",2026-05-01,\n" + "Mia," + language.goat + ",2025-10-01,2026-03-01\n";
        const TRun list = sandbox.Run(kList, herd, start);
        EXPECT_EQ(list.Out, language.list);
        EXPECT_EQ(list.Err, "");
        EXPECT_EQ(list.ExitCode, 0);
        const TRun cattle = sandbox.Run({"due", language.cattle.first, "2026-01-01"}, "", start);
        EXPECT_EQ(cattle.Err.substr(0, std::string(language.cattle.second).size()), language.cattle.second);
        EXPECT_EQ(cattle.ExitCode, 65);
    }
}

TEST(CliLanguages, ChosenAsGnuProgramsChoose) {
    struct TCase {
        const char *name;
        std::vector<std::string> environment;
        const char *due;
    };
    const std::vector<TCase> cases = {
        {"LANGUAGE's first language with a catalog",
         {"LANGUAGE=xx:ru:de", "LC_ALL=de_DE.UTF-8"},
         "Кошка: роды с 03/15/2005 по 03/24/2005, через 12–21 день\n"},
        {"LC_MESSAGES",
         {"LC_ALL=", "LC_MESSAGES=fr_FR.UTF-8"},
         "Chat : mise bas du 03/15/2005 au 03/24/2005, dans 12 à 21 jours\n"},
        {"LANGUAGE under C is English",
         {"LANGUAGE=de", "LC_ALL=C"},
         "Cat: due 03/15/2005 to 03/24/2005, in 12 to 21 days\n"},
        {"a language without a catalog is English",
         {"LC_ALL=nl_NL.UTF-8"},
         "Cat: due 03/15/2005 to 03/24/2005, in 12 to 21 days\n"},
    };
    TCliSandbox sandbox;
    for (const TCase &c : cases)
        EXPECT_EQ(sandbox.Run(kDue, "", {.Environment = c.environment}).Out, c.due) << c.name;
}

// What pdftotext reads on the chart's first page: the title, the page number and the summary.
std::string PdfText(const std::string &path) {
    std::string out;
    const std::unique_ptr<FILE, int (*)(FILE *)> pipe(::popen(("pdftotext -l 1 " + path + " -").c_str(), "r"),
                                                      ::pclose);
    char buffer[4096];
    for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        out.append(buffer, n);
    return out;
}

// The PDF chart's words in each language, in the fonts the package recommends
// (Devanagari from fonts-noto-core, Chinese from fonts-noto-cjk).
TEST(CliLanguages, PdfChartInEachCatalogsLanguage) {
    const std::vector<std::pair<const char *, const char *>> languages = {
        {"de_DE.UTF-8",
         "Geburtszeiträume von herd.csv\n\nSeite 1 von 1\n\n"
         "1 Belegung, Geburten 06/07/2026 bis 06/07/2026; am meisten zugleich offen: 1, am 06/07/2026\n"},
        {"es_AR.UTF-8", "Períodos de parto de herd.csv\n\npágina 1 de 1\n\n"
                        "1 servicio, partos del 06/07/2026 al 06/07/2026; máximo a la vez: 1, el 06/07/2026\n"},
        {"fr_FR.UTF-8", "Périodes de mise bas de herd.csv\n\npage 1 sur 1\n\n"
                        "1 saillie, mises bas du 06/07/2026 au 06/07/2026 ; au plus à la fois : 1, le 06/07/2026\n"},
        {"pt_BR.UTF-8", "Períodos de parto de herd.csv\n\npágina 1 de 1\n\n"
                        "1 cobertura, partos de 06/07/2026 a 06/07/2026; máximo ao mesmo tempo: 1, em 06/07/2026\n"},
        {"ru_RU.UTF-8", "Сроки родов: herd.csv\n\nстраница 1 из 1\n\n"
                        "1 осеменение, роды с 06/07/2026 по 06/07/2026; больше всего одновременно: 1, 06/07/2026\n"},
        {"hi_IN.UTF-8", "herd.csv के ब्याने का समय\n\nपन्ना 1 / 1\n\n"
                        "1 गर्भाधान, ब्याना 06/07/2026 से 06/07/2026; एक साथ सबसे ज़्यादा: 1, 06/07/2026 को\n"},
        {"zh_CN.UTF-8", "herd.csv 的预产期\n\n第 1 页，共 1 页\n\n"
                        "1 次配种，预产期 06/07/2026 至 06/07/2026；同时最多：1，在 06/07/2026\n"},
    };
    TCliSandbox sandbox;
    sandbox.WriteFile("herd.csv", "animal,species,bred\nAda,Sheep,2026-01-10\n");
    for (const auto &[locale, text] : languages) {
        SCOPED_TRACE(locale);
        const TRun run = sandbox.Run(
            {"herd", "{dir}/herd.csv", "-o", "/dev/null", "--chart", "{dir}/due.pdf", "--today", "2026-03-01"}, "",
            {.Environment = {std::string("LC_ALL=") + locale}});
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_EQ(PdfText((sandbox.Dir() / "due.pdf").string()).substr(0, std::string(text).size()), text);
    }
}

// The calendar's summaries and descriptions, folded at 75 octets as iCalendar writes them.
std::string Unfolded(std::string ics) {
    for (std::size_t at; (at = ics.find("\r\n ")) != std::string::npos;)
        ics.erase(at, 3);
    return ics;
}

TEST(CliLanguages, CalendarInTheLanguage) {
    TCliSandbox sandbox;
    const std::string herd = "animal,species,bred\nLotte,Holstein Cattle,2026-02-02\n";
    const std::string german =
        Unfolded(sandbox
                     .Run({"herd", "-", "-o", "/dev/null", "--ics", "-", "--today", "2026-03-01"}, herd,
                          {.Environment = {"LC_ALL=de_DE.UTF-8"}})
                     .Out);
    for (const char *line : {"\r\nSUMMARY:Lotte (Holstein-Rind) fällig\r\n",
                             "\r\nDESCRIPTION:Belegt 2026-02-02\\; Geburtstermin 2026-11-08.\r\n"})
        EXPECT_NE(german.find(line), std::string::npos) << line << " in:\n" << german;
    // A count of days in the form of its number: 21 день, 22 дня.
    for (const auto &[days, text] :
         {std::pair{"21", "через 21 день после осеменения"}, {"22", "через 22 дня после осеменения"}}) {
        const std::string russian = Unfolded(sandbox
                                                 .Run({"herd", "-", "-o", "/dev/null", "--ics", "-", "--today",
                                                       "2026-03-01", "--events", "check", "--check-after", days},
                                                      herd, {.Environment = {"LC_ALL=ru_RU.UTF-8"}})
                                                 .Out);
        EXPECT_NE(russian.find(text), std::string::npos) << text << " in:\n" << russian;
    }
}

// The help is a table: the name column holds the option and its value, and the
// description says what the option needs and its range once.
TEST(CliLanguages, HelpAsATable) {
    TCliSandbox sandbox;
    const std::string english = sandbox.Run({"herd", "--help"}).Out;
    for (const char *line : {
             "\n  FILE                      The herd CSV, or - for standard input\n",
             "\n  --remind DAYS             With --ics: an alarm DAYS days before each earliest date (0 to 3650)\n",
             "\n  --title TEXT              The chart's title, in place of \"Due windows of FILE\" (with --chart)\n",
         })
        EXPECT_NE(english.find(line), std::string::npos) << line;
    EXPECT_EQ(english.find("Needs"), std::string::npos);
    EXPECT_EQ(english.find("Options:"), english.rfind("Options:")) << "the help flag among the options";
    const std::string german = sandbox.Run({"herd", "--help"}, "", {.Environment = {"LC_ALL=de_DE.UTF-8"}}).Out;
    for (const char *line : {
             "\nAufruf: tovanel-cli herd [OPTIONEN] FILE\n",
             "\nOptionen:\n  -h,--help                 Diese Hilfe anzeigen und beenden\n",
             "\n  --title TEXT              Der Titel des Diagramms statt \"Geburtszeiträume von FILE\" (mit "
             "--chart)\n",
         })
        EXPECT_NE(german.find(line), std::string::npos) << line;
}

} // namespace

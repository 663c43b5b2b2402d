// The companion in the breeder's language: one run of each kind per catalog,
// the language chosen from the environment as GNU programs choose it.
#include "run_cli.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tovanel::cli::testing::TCliSandbox;
using tovanel::cli::testing::TRun;

const std::vector<std::string> kDue = {"due", "cat", "2005-01-15", "--today", "2005-03-03"};
const std::vector<std::string> kList = {"herd", "-", "--list", "--today", "2026-06-01"};
const std::string kHerd = "animal,species,bred,born\n"
                          "Ada,Sheep,2025-11-02,\n"
                          "Zoe,Goat,2026-05-01,\n"
                          "Mia,Goat,2025-10-01,2026-03-01\n";

struct TLanguage {
    const char *locale;
    const char *due;
    const char *list;
};

TEST(CliLanguages, DueAndListInEachCatalogsLanguage) {
    const std::vector<TLanguage> languages = {
        {"de_DE.UTF-8", "Cat: Geburtstermin 03/15/2005 bis 03/24/2005, in 12 bis 21 Tagen\n",
         "TIER  TIERART  ZEITRAUM                   TAGE  STAND\n"
         "Mia   Goat     02/26/2026 bis 03/06/2026        geboren\n"
         "Ada   Sheep    03/30/2026                  -63  63 Tage überfällig\n"
         "Zoe   Goat     09/26/2026 bis 10/04/2026   117  kommt\n"},
        {"es_AR.UTF-8", "Cat: parto del 03/15/2005 al 03/24/2005, en 12 a 21 días\n",
         "ANIMAL  ESPECIE  PERÍODO                  DÍAS  ESTADO\n"
         "Mia     Goat     02/26/2026 a 03/06/2026        parida\n"
         "Ada     Sheep    03/30/2026                -63  atrasada 63 días\n"
         "Zoe     Goat     09/26/2026 a 10/04/2026   117  por parir\n"},
        {"fr_FR.UTF-8", "Cat : mise bas du 03/15/2005 au 03/24/2005, dans 12 à 21 jours\n",
         "ANIMAL  ESPÈCE  PÉRIODE                   JOURS  ÉTAT\n"
         "Mia     Goat    02/26/2026 au 03/06/2026         mise bas\n"
         "Ada     Sheep   03/30/2026                  -63  en retard de 63 jours\n"
         "Zoe     Goat    09/26/2026 au 10/04/2026    117  à venir\n"},
        {"pt_BR.UTF-8", "Cat: parto de 03/15/2005 a 03/24/2005, em 12 a 21 dias\n",
         "ANIMAL  ESPÉCIE  PERÍODO                  DIAS  SITUAÇÃO\n"
         "Mia     Goat     02/26/2026 a 03/06/2026        parida\n"
         "Ada     Sheep    03/30/2026                -63  atrasada 63 dias\n"
         "Zoe     Goat     09/26/2026 a 10/04/2026   117  a parir\n"},
        {"ru_RU.UTF-8", "Cat: роды с 03/15/2005 по 03/24/2005, через 12–21 день\n",
         "ЖИВОТНОЕ  ВИД    СРОК                     ДНЕЙ  СОСТОЯНИЕ\n"
         "Mia       Goat   02/26/2026 – 03/06/2026        роды 03/01/2026, в срок\n"
         "Ada       Sheep  03/30/2026                -63  просрочено на 63 дня\n"
         "Zoe       Goat   09/26/2026 – 10/04/2026   117  ожидается\n"},
        {"hi_IN.UTF-8", "Cat: ब्याने का समय 03/15/2005 से 03/24/2005, 12 से 21 दिनों में\n",
         "पशु   प्रजाति  समय                      दिन  स्थिति\n"
         "Mia  Goat    02/26/2026 से 03/06/2026       03/01/2026 को ब्याई, समय पर\n"
         "Ada  Sheep   03/30/2026               -63  63 दिन की देर\n"
         "Zoe  Goat    09/26/2026 से 10/04/2026  117  आने वाली\n"},
        {"zh_CN.UTF-8", "Cat：预产期 03/15/2005 至 03/24/2005，12 至 21 天后\n",
         "牲畜  物种   预产期                    天数  状态\n"
         "Mia   Goat   02/26/2026 至 03/06/2026        03/01/2026 已分娩，在预产期内\n"
         "Ada   Sheep  03/30/2026                 -63  超期 63 天\n"
         "Zoe   Goat   09/26/2026 至 10/04/2026   117  待产\n"},
    };
    TCliSandbox sandbox;
    for (const TLanguage &language : languages) {
        SCOPED_TRACE(language.locale);
        // The language's locale need not be installed: messages follow it all the same.
        const std::vector<std::string> environment = {std::string("LC_ALL=") + language.locale};
        const TRun due = sandbox.Run(kDue, "", {.Environment = environment});
        EXPECT_EQ(due.Out, language.due);
        EXPECT_EQ(due.ExitCode, 0);
        const TRun list = sandbox.Run(kList, kHerd, {.Environment = environment});
        EXPECT_EQ(list.Out, language.list);
        EXPECT_EQ(list.ExitCode, 0);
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
         "Cat: роды с 03/15/2005 по 03/24/2005, через 12–21 день\n"},
        {"LC_MESSAGES",
         {"LC_ALL=", "LC_MESSAGES=fr_FR.UTF-8"},
         "Cat : mise bas du 03/15/2005 au 03/24/2005, dans 12 à 21 jours\n"},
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
    const std::string german = sandbox.Run({"herd", "--help"}, "", {.Environment = {"LC_ALL=de_DE.UTF-8"}}).Out;
    for (const char *line : {
             "\nAufruf: tovanel-cli herd [OPTIONEN] FILE\n",
             "\n  --title TEXT              Der Titel des Diagramms statt \"Geburtszeiträume von FILE\" (mit "
             "--chart)\n",
         })
        EXPECT_NE(german.find(line), std::string::npos) << line;
}

} // namespace

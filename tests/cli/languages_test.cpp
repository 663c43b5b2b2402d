// The companion in the breeder's language: one run of each kind per catalog,
// the language chosen from the environment as GNU programs choose it.
#include "run_cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tovanel::cli::testing::TCliSandbox;
using tovanel::cli::testing::TRun;
using tovanel::cli::testing::TStart;

// A cat bred on 2005-01-15 is due from day 59 to day 68, 2005-03-15 to 2005-03-24, which from
// 2005-03-03 is 12 to 21 days ahead. The upper count of 21 matters in Russian, where it takes the
// singular form (21 день). The species is given by its English name, which must be understood in
// whatever language the run speaks.
const std::vector<std::string> kDue = {"due", "cat", "2005-01-15", "--today", "2005-03-03"};
// The herd comes on standard input, so one argument list serves for the herds of all the
// languages. The fixed day puts one animal past its window, one ahead of it and one already
// delivered.
const std::vector<std::string> kList = {"herd", "-", "--list", "--today", "2026-06-01"};

// A herd as a farm of each language keeps it: the header's words, a species' name
// and a farm word in the language; a farm word of several breeds is refused.
struct TLanguage {
    // Becomes the value of LC_ALL for the run, and labels the failures of this entry.
    const char *locale;
    // Written in the language too, so the columns must be recognised by translated names. The line
    // ends with its newline, because the rows are appended straight to it.
    const char *header; // animal, species, bred, born
    // The whole output expected for kDue, newline included; it is compared in full, not as a
    // prefix.
    const char *due;
    const char *sheep, *goat; // a name of the species, a farm word or a name
    // The whole table expected for kList. The species column shows the catalog's own name, not the
    // word typed: Geiß comes back as Ziege, Bouc as Chèvre.
    const char *list;
    // Only the start of the refusal is kept: it goes as far as the first breed named, and the rest
    // of the message is not compared.
    std::pair<const char *, const char *> cattle; // a word of every breed, the start of its refusal
};

// Three runs per language share one environment: a single due date, a herd listed as a table, and
// a farm word that must be refused. A new catalog needs an entry here with its own header, species
// words and complete expected texts.
TEST(CliLanguages, HerdInEachCatalogsLanguage) {
    // The lists are padded by the width a terminal shows, not by bytes or characters. 牲畜 fills
    // four cells and gets two spaces, Mia fills three and gets three; in Hindi पशु fills two, as
    // its vowel sign takes none, and gets three. Keep the spaces exactly when editing an entry.
    const std::vector<TLanguage> languages = {
        {"de_DE.UTF-8",
         "Tier,Tierart,Belegt,Abkalbung\n",
         "Katze: Geburtstermin 2005-03-15 bis 2005-03-24, in 12 bis 21 Tagen\n",
         "Schaf",
         "Geiß",
         "TIER  TIERART  ZEITRAUM                   TAGE  STAND\n"
         "Mia   Ziege    2026-02-26 bis 2026-03-06        geboren\n"
         "Ada   Schaf    2026-03-30                  -63  63 Tage überfällig\n"
         "Zoe   Ziege    2026-09-26 bis 2026-10-04   117  erwartet\n",
         {"Kuh", "tovanel-cli: SPECIES: 'Kuh' ist eine von 10 Rinderrassen: 'Angus-Rind'"}},
        {"es_AR.UTF-8",
         "Animal,Especie,Fecha de servicio,Parto\n",
         "Gato: parto del 2005-03-15 al 2005-03-24, en 12 a 21 días\n",
         "Oveja",
         "Chiva",
         "ANIMAL  ESPECIE  PERÍODO                  DÍAS  ESTADO\n"
         "Mia     Cabra    2026-02-26 a 2026-03-06        parida\n"
         "Ada     Oveja    2026-03-30                -63  atrasada 63 días\n"
         "Zoe     Cabra    2026-09-26 a 2026-10-04   117  por parir\n",
         {"Vaca", "tovanel-cli: SPECIES: 'Vaca' es una de 10 razas bovinas: 'Angus'"}},
        {"fr_FR.UTF-8",
         "Animal,Espèce,Saillie,Mise bas\n",
         "Chat : mise bas du 2005-03-15 au 2005-03-24, dans 12 à 21 jours\n",
         "Mouton",
         "Bouc",
         "ANIMAL  ESPÈCE  PÉRIODE                   JOURS  ÉTAT\n"
         "Mia     Chèvre  2026-02-26 au 2026-03-06         mise bas\n"
         "Ada     Mouton  2026-03-30                  -63  en retard de 63 jours\n"
         "Zoe     Chèvre  2026-09-26 au 2026-10-04    117  à venir\n",
         {"Vache", "tovanel-cli: SPECIES: 'Vache' est l'une de 10 races bovines : 'Angus'"}},
        {"pt_BR.UTF-8",
         "Animal,Espécie,Cobertura,Parto\n",
         "Gato: parto de 2005-03-15 a 2005-03-24, em 12 a 21 dias\n",
         "Ovelha",
         "Bode",
         "ANIMAL  ESPÉCIE  PERÍODO                  DIAS  SITUAÇÃO\n"
         "Mia     Cabra    2026-02-26 a 2026-03-06        parida\n"
         "Ada     Ovelha   2026-03-30                -63  atrasada 63 dias\n"
         "Zoe     Cabra    2026-09-26 a 2026-10-04   117  a parir\n",
         {"Vaca", "tovanel-cli: SPECIES: 'Vaca' é uma de 10 raças bovinas: 'Angus'"}},
        {"ru_RU.UTF-8",
         "Кличка,Вид,Дата осеменения,Отел\n",
         "Кошка: роды с 2005-03-15 по 2005-03-24, через 12–21 день\n",
         "Овца",
         "Козёл",
         "ЖИВОТНОЕ  ВИД   СРОК                     ДНЕЙ  СОСТОЯНИЕ\n"
         "Mia       Коза  2026-02-26 – 2026-03-06        роды 2026-03-01, в срок\n"
         "Ada       Овца  2026-03-30                -63  просрочено на 63 дня\n"
         "Zoe       Коза  2026-09-26 – 2026-10-04   117  ожидается\n",
         {"Корова", "tovanel-cli: SPECIES: 'Корова' — одна из 10 пород КРС: 'Абердин-ангусская порода'"}},
        {"hi_IN.UTF-8",
         "पशु,प्रजाति,गर्भाधान की तारीख,ब्याना\n",
         "बिल्ली: ब्याने का समय 2005-03-15 से 2005-03-24, 12 से 21 दिनों में\n",
         "भेड़",
         "बकरा",
         "पशु   प्रजाति  समय                      दिन  स्थिति\n"
         "Mia  बकरी    2026-02-26 से 2026-03-06       2026-03-01 को ब्याई, समय पर\n"
         "Ada  भेड़      2026-03-30               -63  63 दिन की देर\n"
         "Zoe  बकरी    2026-09-26 से 2026-10-04  117  आने वाली\n",
         {"गाय", "tovanel-cli: SPECIES: 'गाय' मवेशियों की 10 नस्लों में से एक है: 'एंगस मवेशी'"}},
        {"zh_CN.UTF-8",
         "耳标,物种,配种日期,分娩日期\n",
         "猫：预产期 2005-03-15 至 2005-03-24，12 至 21 天后\n",
         "绵羊",
         "山羊",
         "牲畜  物种  预产期                    天数  状态\n"
         "Mia   山羊  2026-02-26 至 2026-03-06        2026-03-01 已分娩，在预产期内\n"
         "Ada   绵羊  2026-03-30                 -63  超期 63 天\n"
         "Zoe   山羊  2026-09-26 至 2026-10-04   117  待产\n",
         {"母牛", "tovanel-cli: SPECIES: '母牛' 对应 10 个牛品种：'安格斯牛'"}},
    };
    // One sandbox serves all the languages; the herds go in on standard input, so no file of one
    // language is left for the next.
    TCliSandbox sandbox;
    for (const TLanguage &language : languages) {
        // The checks below are the same for all entries, so a failure would not show its language
        // without this label.
        SCOPED_TRACE(language.locale);
        // The language's locale need not be installed: messages follow it all the same.
        const TStart start = {.Environment = {std::string("LC_ALL=") + language.locale}};
        // The due command takes all it needs from its arguments, so standard input is empty.
        const TRun due = sandbox.Run(kDue, "", start);
        EXPECT_EQ(due.Out, language.due);
        EXPECT_EQ(due.ExitCode, 0);
        // The rows stand in the order Ada, Zoe, Mia, but the list must come out by date as Mia,
        // Ada, Zoe. Ada, a sheep bred 2025-11-02, was due on day 148, 2026-03-30, and is 63 days
        // late on 2026-06-01. Zoe, a goat bred 2026-05-01, is due from 2026-09-26, 117 days ahead.
        // Mia has a birth date, so her days stay empty. Ada and Zoe end in a comma: the birth
        // field is there but empty.
        const std::string herd = std::string(language.header) + "Ada," + language.sheep + ",2025-11-02,\n" + "Zoe," +
                                 language.goat + ",2026-05-01,\n" + "Mia," + language.goat + ",2025-10-01,2026-03-01\n";
        const TRun list = sandbox.Run(kList, herd, start);
        EXPECT_EQ(list.Out, language.list);
        // A header or species word that was only accepted with a remark would show here, even if
        // the table came out right.
        EXPECT_EQ(list.Err, "");
        EXPECT_EQ(list.ExitCode, 0);
        // The word fits ten breeds, so no single window can be given, and the run must name the
        // breeds in place of choosing one.
        const TRun cattle = sandbox.Run({"due", language.cattle.first, "2026-01-01"}, "", start);
        // Cuts the message to the length of the expected start, in bytes on both sides, so letters
        // of several bytes are no trouble. A message shorter than that is taken whole and simply
        // compares unequal.
        EXPECT_EQ(cattle.Err.substr(0, std::string(language.cattle.second).size()), language.cattle.second);
        // The code for data that is refused; a command line that is wrong in itself ends with 2,
        // as RefusalsInEachCatalogsLanguage shows.
        EXPECT_EQ(cattle.ExitCode, 65);
    }
}

// Goes through the order in which gettext looks at the environment: LANGUAGE first, unless the
// locale is C, then LC_ALL, LC_MESSAGES and LANG. The same kDue is run throughout, so the language
// of the one line printed tells which variable won.
TEST(CliLanguages, ChosenAsGnuProgramsChoose) {
    struct TCase {
        const char *name;
        std::vector<std::string> environment;
        const char *due;
    };
    // In the first case xx has no catalog and is passed over, and ru then wins over both de later
    // in the list and the German LC_ALL. In the second an empty LC_ALL counts as not set, so
    // LC_MESSAGES decides. In the last two the answer is English, and the dates turn month-first
    // with it: 03/15/2005, not 2005-03-15.
    const std::vector<TCase> cases = {
        {"LANGUAGE's first language with a catalog",
         {"LANGUAGE=xx:ru:de", "LC_ALL=de_DE.UTF-8"},
         "Кошка: роды с 2005-03-15 по 2005-03-24, через 12–21 день\n"},
        {"LC_MESSAGES",
         {"LC_ALL=", "LC_MESSAGES=fr_FR.UTF-8"},
         "Chat : mise bas du 2005-03-15 au 2005-03-24, dans 12 à 21 jours\n"},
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
    // Stays empty if pdftotext cannot be started or prints nothing; the comparison in the caller
    // then fails and shows the missing text.
    std::string out;
    // The -l 1 stops after the first page and the final - sends the text to standard output, where
    // the pipe picks it up. The unique_ptr closes the pipe with pclose, which also waits for the
    // child, and does not call it for a null pointer.
    const std::unique_ptr<FILE, int (*)(FILE *)> pipe(::popen(("pdftotext -l 1 " + path + " -").c_str(), "r"),
                                                      ::pclose);
    char buffer[4096];
    // The null check comes first, so fread never gets a pipe that failed to open. A count of 0
    // means the end or an error, and both end the loop.
    for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        out.append(buffer, n);
    // All of page one, the summary and whatever follows it; callers compare only the start.
    return out;
}

// The PDF chart's words in each language, in the fonts the package recommends
// (Devanagari from fonts-noto-core, Chinese from fonts-noto-cjk).
TEST(CliLanguages, PdfChartInEachCatalogsLanguage) {
    // One sheep bred 2026-01-10 is due on day 148 alone, 2026-06-07, so the first and last birth
    // and the busiest day are the same date and the most at once is 1. Singular forms such as 1
    // Belegung are therefore what is tested here. The blank lines are pdftotext's own layout, so
    // moving the title or page number on the chart can change these texts.
    const std::vector<std::pair<const char *, const char *>> languages = {
        {"de_DE.UTF-8",
         "Geburtszeiträume von herd.csv\n\nSeite 1 von 1\n\n"
         "1 Belegung, Geburten 2026-06-07 bis 2026-06-07; am meisten zugleich offen: 1, am 2026-06-07\n"},
        {"es_AR.UTF-8", "Períodos de parto de herd.csv\n\npágina 1 de 1\n\n"
                        "1 servicio, partos del 2026-06-07 al 2026-06-07; máximo a la vez: 1, el 2026-06-07\n"},
        {"fr_FR.UTF-8", "Périodes de mise bas de herd.csv\n\npage 1 sur 1\n\n"
                        "1 saillie, mises bas du 2026-06-07 au 2026-06-07 ; au plus à la fois : 1, le 2026-06-07\n"},
        {"pt_BR.UTF-8", "Períodos de parto de herd.csv\n\npágina 1 de 1\n\n"
                        "1 cobertura, partos de 2026-06-07 a 2026-06-07; máximo ao mesmo tempo: 1, em 2026-06-07\n"},
        {"ru_RU.UTF-8", "Сроки родов: herd.csv\n\nстраница 1 из 1\n\n"
                        "1 осеменение, роды с 2026-06-07 по 2026-06-07; больше всего одновременно: 1, 2026-06-07\n"},
        {"hi_IN.UTF-8", "herd.csv के ब्याने का समय\n\nपन्ना 1 / 1\n\n"
                        "1 गर्भाधान, ब्याना 2026-06-07 से 2026-06-07; एक साथ सबसे ज़्यादा: 1, 2026-06-07 को\n"},
        {"zh_CN.UTF-8", "herd.csv 的预产期\n\n第 1 页，共 1 页\n\n"
                        "1 次配种，预产期 2026-06-07 至 2026-06-07；同时最多：1，在 2026-06-07\n"},
    };
    // The chart is made from a file and not from standard input, because its title carries the
    // file's name, herd.csv without the directory.
    TCliSandbox sandbox;
    // The English header and species name stay the same for all languages; only the chart's words
    // change.
    sandbox.WriteFile("herd.csv", "animal,species,bred\nAda,Sheep,2026-01-10\n");
    for (const auto &[locale, text] : languages) {
        SCOPED_TRACE(locale);
        // The CSV goes to /dev/null, as only the chart matters. The same due.pdf is named in all
        // the runs, so its text has to be read before the next one starts.
        const TRun run = sandbox.Run(
            {"herd", "{dir}/herd.csv", "-o", "/dev/null", "--chart", "{dir}/due.pdf", "--today", "2026-03-01"}, "",
            {.Environment = {std::string("LC_ALL=") + locale}});
        // Standard error must stay empty, so a chart drawn with a complaint does not pass.
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.ExitCode, 0);
        // Cut to the expected length in bytes, since the page goes on after the summary.
        EXPECT_EQ(PdfText((sandbox.Dir() / "due.pdf").string()).substr(0, std::string(text).size()), text);
    }
}

// The calendar's summaries and descriptions, folded at 75 octets as iCalendar writes them.
std::string Unfolded(std::string ics) {
    // Takes out the line break together with the one space that marks a continuation, so "fäl\r\n
    // lig" becomes "fällig". It works on bytes, so a letter whose bytes were parted by a fold is
    // whole again. A line break without a space after it is a real end of line and stays; the
    // searches for whole lines in CalendarInTheLanguage rely on that.
    for (std::size_t at; (at = ics.find("\r\n ")) != std::string::npos;)
        ics.erase(at, 3);
    // Must be applied before searching for a summary or description, as a fold can fall in the
    // middle of the words looked for.
    return ics;
}

// Checks the event texts first in German with the default event, then in Russian with a pregnancy
// check whose day is given on the command line, to see the count decline.
TEST(CliLanguages, CalendarInTheLanguage) {
    TCliSandbox sandbox;
    // The English breed name goes in and the German one, Holstein-Rind, must come out. Bred
    // 2026-02-02, she is due on day 279, 2026-11-08.
    const std::string herd = "animal,species,bred\nLotte,Holstein Cattle,2026-02-02\n";
    // The calendar goes to standard output through --ics -, so the CSV has to be sent elsewhere or
    // the two would mix.
    const std::string german =
        Unfolded(sandbox
                     .Run({"herd", "-", "-o", "/dev/null", "--ics", "-", "--today", "2026-03-01"}, herd,
                          {.Environment = {"LC_ALL=de_DE.UTF-8"}})
                     .Out);
    // The \r\n at both ends makes the match cover the whole line, with nothing before the
    // property's name or after the text. The semicolon in the description has a backslash before
    // it because iCalendar text must escape it.
    for (const char *line : {"\r\nSUMMARY:Lotte (Holstein-Rind) fällig\r\n",
                             "\r\nDESCRIPTION:Belegt 2026-02-02\\; Geburtstermin 2026-11-08.\r\n"})
        EXPECT_NE(german.find(line), std::string::npos) << line << " in:\n" << german;
    // A count of days in the form of its number: 21 день, 22 дня.
    for (const auto &[days, text] :
         {std::pair{"21", "через 21 день после осеменения"}, {"22", "через 22 дня после осеменения"}}) {
        // --check-after replaces whatever day the species would have, so the number in the text is
        // exactly the one passed: 21 takes день, 22 takes дня. With --events check the text looked
        // for is that of the check.
        const std::string russian = Unfolded(sandbox
                                                 .Run({"herd", "-", "-o", "/dev/null", "--ics", "-", "--today",
                                                       "2026-03-01", "--events", "check", "--check-after", days},
                                                      herd, {.Environment = {"LC_ALL=ru_RU.UTF-8"}})
                                                 .Out);
        // On failure the whole calendar is printed after the text looked for, since a search that
        // finds nothing says little by itself.
        EXPECT_NE(russian.find(text), std::string::npos) << text << " in:\n" << russian;
    }
}

// The help is a table: the name column holds the option and its value, and the
// description says what the option needs and its range once.
TEST(CliLanguages, HelpAsATable) {
    // The help is checked by single rows, not as a whole, so options can be added without touching
    // this test.
    TCliSandbox sandbox;
    const std::string english = sandbox.Run({"herd", "--help"}).Out;
    // The newline and two spaces in front tie a match to the start of a row, and the exact run of
    // spaces fixes the column where descriptions begin. The range (0 to 3650) and the option
    // needed (with --chart) are part of the description itself.
    for (const char *line : {
             "\n  FILE                      The herd CSV, or - for standard input\n",
             "\n  --remind DAYS             With --ics: an alarm DAYS days before each earliest date (0 to 3650)\n",
             "\n  --title TEXT              The chart's title, in place of \"Due windows of FILE\" (with --chart)\n",
         })
        EXPECT_NE(english.find(line), std::string::npos) << line;
    // CLI11's stock help adds a "Needs:" note to an option that depends on another; here the
    // description already says it, and the note must not appear a second time.
    EXPECT_EQ(english.find("Needs"), std::string::npos);
    // The first and last place found are the same only if the heading is not repeated, as it would
    // be if the help flag had a group of its own.
    EXPECT_EQ(english.find("Options:"), english.rfind("Options:")) << "the help flag among the options";
    // The headings and descriptions are translated, but FILE, TEXT and the option names stay as
    // they are, for they are what the user types or looks up. The help flag must be the first row
    // under Optionen.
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

namespace {

// A bad row, a file that is no workbook, a workbook that is not read and a command
// line CLI11 refuses, each in the words of the run's language.
TEST(CliLanguages, RefusalsInEachCatalogsLanguage) {
    // The strings are not all compared alike: noWorkbook is the whole message, xls the whole rest
    // after the file's name, notText the end of the output, and badRows and extras only its start.
    struct TCase {
        const char *locale;
        // In badRows the column is named as the file has it, bred, not translated; only the words
        // after it change.
        const char *badRows, *noWorkbook, *xls, *extras;
        const char *notText; // after the file's name
    };
    const std::vector<TCase> cases = {
        {"de_DE.UTF-8", "<stdin>:2: bred: '2026-13-45' ist kein gültiges Datum\n<stdin>:3: bred: leer\n",
         "tovanel-cli: --sheet Kühe: '<stdin>' ist keine Arbeitsmappe und hat keine Tabellenblätter\n",
         "ist eine Excel-97-2003-Arbeitsmappe (.xls) oder eine andere OLE-Datei, die nicht gelesen wird, nichts "
         "geschrieben; im Tabellenprogramm als .xlsx, .ods oder CSV (UTF-8) speichern\n",
         "tovanel-cli: unerwartete Argumente: extra x\n",
         "ist kein UTF-8-Text, nichts geschrieben; im Tabellenprogramm als „CSV UTF-8“ speichern oder die Kodierung "
         "angeben, z. B. --encoding cp1252 (Excels „CSV“ unter Windows) oder --encoding latin1\n"},
        {"es_AR.UTF-8", "<stdin>:2: bred: '2026-13-45' no es una fecha válida\n<stdin>:3: bred: vacía\n",
         "tovanel-cli: --sheet Kühe: '<stdin>' no es un libro de cálculo, no tiene hojas\n",
         "es un libro de Excel 97-2003 (.xls) u otro archivo OLE, que no se lee, no se escribió nada; guárdelo como "
         ".xlsx, .ods o CSV (UTF-8) en el programa de hojas de cálculo\n",
         "tovanel-cli: argumentos inesperados: extra x\n",
         "no es texto UTF-8, no se escribió nada; guárdelo en el programa de hojas de cálculo como \"CSV UTF-8\" o "
         "indique su codificación, p. ej. --encoding cp1252 (el \"CSV\" de Excel en Windows) o --encoding latin1\n"},
        {"fr_FR.UTF-8", "<stdin>:2: bred: '2026-13-45' n'est pas une date valide\n<stdin>:3: bred: vide\n",
         "tovanel-cli: --sheet Kühe : '<stdin>' n'est pas un classeur, il n'a aucune feuille\n",
         "est un classeur Excel 97-2003 (.xls) ou un autre fichier OLE, qui n'est pas lu, rien n'a été écrit ; "
         "enregistrez-le en .xlsx, .ods ou CSV (UTF-8) dans le tableur\n",
         "tovanel-cli: arguments inattendus : extra x\n",
         "n'est pas du texte UTF-8, rien n'a été écrit ; enregistrez-le dans le tableur en « CSV UTF-8 », ou indiquez "
         "son encodage, p. ex. --encoding cp1252 (le « CSV » d'Excel sous Windows) ou --encoding latin1\n"},
        {"pt_BR.UTF-8", "<stdin>:2: bred: '2026-13-45' não é uma data válida\n<stdin>:3: bred: vazia\n",
         "tovanel-cli: --sheet Kühe: '<stdin>' não é uma pasta de trabalho, não tem planilhas\n",
         "é uma pasta de trabalho do Excel 97-2003 (.xls) ou outro arquivo OLE, que não é lido, nada foi gravado; "
         "salve-o como .xlsx, .ods ou CSV (UTF-8) no programa de planilhas\n",
         "tovanel-cli: argumentos inesperados: extra x\n",
         "não é texto UTF-8, nada foi gravado; salve-o no programa de planilhas como \"CSV UTF-8\" ou indique a "
         "codificação, por exemplo --encoding cp1252 (o \"CSV\" do Excel no Windows) ou --encoding latin1\n"},
        {"ru_RU.UTF-8", "<stdin>:2: bred: '2026-13-45' — неверная дата\n<stdin>:3: bred: пусто\n",
         "tovanel-cli: --sheet Kühe: '<stdin>' — не книга электронной таблицы, листов в нём нет\n",
         "— книга Excel 97-2003 (.xls) или другой файл OLE, такие не читаются, ничего не записано; сохраните его как "
         ".xlsx, .ods или CSV (UTF-8) в программе электронных таблиц\n",
         "tovanel-cli: лишние аргументы: extra x\n",
         "— не текст UTF-8, ничего не записано; сохраните его в программе электронных таблиц как «CSV UTF-8» или "
         "укажите кодировку, например --encoding cp1252 («CSV» в Excel под Windows) или --encoding latin1\n"},
        {"hi_IN.UTF-8", "<stdin>:2: bred: '2026-13-45' सही तारीख नहीं है\n<stdin>:3: bred: ख़ाली\n",
         "tovanel-cli: --sheet Kühe: '<stdin>' वर्कबुक नहीं है, इसमें कोई शीट नहीं है\n",
         "Excel 97-2003 वर्कबुक (.xls) या कोई और OLE फ़ाइल है, जो पढ़ी नहीं जाती, कुछ नहीं लिखा गया; इसे स्प्रेडशीट प्रोग्राम में "
         ".xlsx, .ods या CSV (UTF-8) के रूप में सहेजें\n",
         "tovanel-cli: ये तर्क अपेक्षित नहीं थे: extra x\n",
         "UTF-8 टेक्स्ट नहीं है, कुछ नहीं लिखा गया; इसे स्प्रेडशीट प्रोग्राम में \"CSV UTF-8\" के रूप में सहेजें, या इसकी "
         "एन्कोडिंग बताएँ, जैसे --encoding cp1252 (Windows पर Excel का \"CSV\") या --encoding latin1\n"},
        {"zh_CN.UTF-8", "<stdin>:2: bred: '2026-13-45' 不是有效日期\n<stdin>:3: bred: 空\n",
         "tovanel-cli: --sheet Kühe：'<stdin>' 不是工作簿，没有工作表\n",
         "是 Excel 97-2003 工作簿 (.xls) 或其他 OLE 文件，无法读取，未写入任何内容；请在电子表格程序中另存为 "
         ".xlsx、.ods 或 CSV (UTF-8)\n",
         "tovanel-cli: 多余的参数：extra x\n",
         "不是 UTF-8 文本，未写入任何内容；请在电子表格程序中另存为“CSV UTF-8”，或指定其编码，例如 --encoding cp1252"
         "（Windows 上 Excel 的“CSV”）或 --encoding latin1\n"},
    };
    TCliSandbox sandbox;
    // Opened as binary, because a workbook's bytes must reach the sandbox unchanged.
    std::ifstream xls(std::string(TOVANEL_WORKBOOK_FIXTURES) + "/herd.xls", std::ios::binary);
    // The copy gives the file a path inside the sandbox, which is the path the message must
    // repeat.
    sandbox.WriteFile("herd.xls", std::string(std::istreambuf_iterator<char>(xls), {}));
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.locale);
        const TStart start = {.Environment = {std::string("LC_ALL=") + c.locale}};
        const TRun rows = sandbox.Run({"herd", "-"}, "animal,species,bred\nA,Sheep,2026-13-45\nB,Sheep,\n", start);
        // Only the start is compared, as more lines may follow the two about the rows.
        EXPECT_EQ(rows.Err.substr(0, std::string(c.badRows).size()), c.badRows);
        EXPECT_EQ(rows.ExitCode, 65);
        // The sheet's name has a letter outside ASCII and must come back unharmed in the message.
        // The herd has a header and no rows, so nothing but --sheet can be at fault, and the exit
        // code is that of a wrong command line.
        const TRun sheet = sandbox.Run({"herd", "-", "--sheet", "Kühe"}, "animal,species,bred\n", start);
        EXPECT_EQ(sheet.Err, c.noWorkbook);
        EXPECT_EQ(sheet.ExitCode, 2);
        const TRun xls = sandbox.Run({"herd", "{dir}/herd.xls"}, "", start);
        // The name stands in quotes with the same words in front in all the languages, so the
        // table keeps just what follows it.
        EXPECT_EQ(xls.Err, "tovanel-cli: '" + (sandbox.Dir() / "herd.xls").string() + "' " + c.xls);
        EXPECT_EQ(xls.ExitCode, 65);
        // due needs no more than the species and the date here; the two words left over must be
        // reported together, in the order given.
        const TRun extras = sandbox.Run({"due", "cat", "2026-01-01", "extra", "x"}, "", start);
        EXPECT_EQ(extras.Err.substr(0, std::string(c.extras).size()), c.extras);
        EXPECT_EQ(extras.ExitCode, 2);
        // The byte E9 is é in cp1252, but in UTF-8 it opens a sequence of three bytes, which the
        // plain letter after it breaks. The literal is split there because a hex escape takes in
        // all the hex digits that follow, and the a would become part of it.
        const TRun cp1252 = sandbox.Run({"herd", "-"},
                                        "animal,species,bred\nB\xe9"
                                        "a,Sheep,2026-01-10\n",
                                        start);
        const std::string last = "tovanel-cli: '<stdin>' " + std::string(c.notText);
        // Compares the end of the output, so lines before the last message are allowed. The min
        // keeps the start position from going below zero: an output shorter than the expected text
        // is compared whole and shown in the failure.
        EXPECT_EQ(cp1252.Err.substr(cp1252.Err.size() - std::min(last.size(), cp1252.Err.size())), last);
        EXPECT_EQ(cp1252.ExitCode, 65);
    }
}

// Under the C locale a reader of another language gets year-first dates: 03/04/2026
// would be 4 March to one reader and 3 April to another, so a file of such dates is refused.
TEST(CliLanguages, IsoDatesWithoutALocaleOfTheLanguage) {
    // Three runs with the same written date: refused in German, accepted in German once the order
    // is given, and read month-first in English.
    TCliSandbox sandbox;
    // The locale is named without an encoding. The message must name the row and both ways out,
    // dmy and mdy, and nothing may be written.
    const TRun german = sandbox.Run({"herd", "-", "--list", "--today", "2026-03-01"},
                                    "animal,species,bred\nAda,Sheep,03/04/2026\n", {.Environment = {"LC_ALL=de_DE"}});
    EXPECT_EQ(german.Err, "<stdin>:2: bred: '03/04/2026' ist kein Datum mit dem Jahr zuerst (YYYY-MM-DD unter "
                          "LC_TIME=C in einer anderen Sprache als Englisch); wenn die Datei den Tag zuerst hat, mit "
                          "--date-order dmy aufrufen; wenn der Monat zuerst steht, mit --date-order mdy aufrufen\n"
                          "tovanel-cli: nichts geschrieben\n");
    EXPECT_EQ(german.ExitCode, 65);
    // With dmy the date is 3 April, so the window opens on day 59, 2026-06-01, which is 92 days
    // after 2026-03-01. The answer is still written year-first: the order given applies to reading
    // only.
    const TRun given = sandbox.Run({"due", "cat", "03/04/2026", "--date-order", "dmy", "--today", "2026-03-01"}, "",
                                   {.Environment = {"LC_ALL=de_DE"}});
    EXPECT_EQ(given.Out, "Katze: Geburtstermin 2026-06-01 bis 2026-06-10, in 92 bis 101 Tagen\n");
    const TRun english = sandbox.Run({"due", "cat", "03/04/2026", "--today", "2026-03-01"}, "", {});
    // English reads 4 March, and day 59 is 05/02/2026; 3 April would have given 06/01/2026. The 25
    // characters end after the month of the second date, enough to tell the two readings apart.
    EXPECT_EQ(english.Out.substr(0, 25), "Cat: due 05/02/2026 to 05");
}

// The system's reason inside a message, in the language and in UTF-8 when the language's
// locale is missing (LOCPATH hides those installed).
TEST(CliLanguages, SystemTextWithoutALocaleOfTheLanguage) {
    TCliSandbox sandbox;
    // LOCPATH points to a directory that was not made, so glibc finds no Russian locale even on a
    // machine that has one. The {dir} in the environment is replaced by the sandbox's directory
    // just as in the arguments.
    const TRun missing =
        sandbox.Run({"herd", "{dir}/missing.csv"}, "", {.Environment = {"LC_ALL=ru_RU.UTF-8", "LOCPATH={dir}/none"}});
    // The part after the colon is the system's text for a missing file. Without a usable locale
    // strerror would give it in English, so this fails if that text is passed on as it comes.
    EXPECT_EQ(missing.Err, "tovanel-cli: не удаётся открыть '" + (sandbox.Dir() / "missing.csv").string() +
                               "': Нет такого файла или каталога\n");
}

} // namespace

namespace {

// The notes of checks a species goes without: the species in the language, the count in its form.
TEST(CliLanguages, CheckNotesInTheLanguage) {
    TCliSandbox sandbox;
    // The three were picked to differ in what they lack: only the rabbit has no day for a check,
    // while none of them is a dairy breed. The counts of rows are therefore 1 and 3.
    const std::string herd = "animal,species,bred\nA,angus,2005-01-15\nB,cat,2005-01-15\nC,rabbit,2005-01-15\n";
    // Both kinds of event are asked for at once, so the two notes must come in this order, one
    // line for each kind.
    const std::vector<std::string> args = {"herd",    "-",          "--events", "check,dryoff",
                                           "--today", "2005-01-15", "-o",       "/dev/null"};
    // Zeile and Zeilen follow the total of rows, not the counts after the species names.
    EXPECT_EQ(sandbox.Run(args, herd, {.Environment = {"LC_ALL=de_DE.UTF-8"}}).Err,
              "tovanel-cli: keine Trächtigkeitsuntersuchung für 1 Zeile: Kaninchen 1 (keine Quelle nennt den Tag; "
              "--check-after DAYS gibt jeder Zeile einen)\n"
              "tovanel-cli: kein Trockenstellen für 3 Zeilen: Angus-Rind 1, Katze 1, Kaninchen 1 (keine Milchrasse; "
              "eine Zeile der Tierartentabelle mit dairy yes macht sie zu einer)\n");
    // Here the counts pick the genitive forms: 1 строки, but 3 строк.
    EXPECT_EQ(sandbox.Run(args, herd, {.Environment = {"LC_ALL=ru_RU.UTF-8"}}).Err,
              "tovanel-cli: без проверки стельности для 1 строки: Кролик 1 (ни один источник не называет день; "
              "--check-after DAYS задаёт его каждой строке)\n"
              "tovanel-cli: без запуска для 3 строк: Абердин-ангусская порода 1, Кошка 1, Кролик 1 (не молочная "
              "порода; строка таблицы видов с dairy yes делает её молочной)\n");
}

} // namespace

namespace {

// Stderr's lines after the "FILE:LINE: COLUMN: " that names where, which stays the same.
std::vector<std::string> MessageLines(const std::string &err) {
    // Drops the place in front of a message: "<stdin>:3: bred: leer" becomes "leer". The lazy
    // start stops at the first line number, and the column's name may hold no colon. A line
    // without such a place, like those that open with the program's name, is kept whole. Being
    // static, the pattern is compiled once.
    static const std::regex where(R"(^.*?:[0-9]+: [^:]+: )");
    std::vector<std::string> lines;
    std::istringstream in(err);
    // Blank lines are kept as empty strings, so a blank line in both the German and the English
    // output counts as an untranslated one in the test below.
    for (std::string line; std::getline(in, line);)
        lines.push_back(std::regex_replace(line, where, "", std::regex_constants::format_first_only));
    return lines;
}

// A usual mistake of each kind, told in German: a line that reads as the English one is
// a message nobody marked for the catalogs, or one the German catalog lacks.
TEST(CliLanguages, UsualMistakesAllInTheLanguage) {
    // No expected text is stored: the English run of the same case is the measure, so a case needs
    // only its arguments and input. It must be one that fails and says so on standard error.
    struct TCase {
        const char *name;
        std::vector<std::string> args;
        std::string input;
        std::string fonts = ""; // a fontconfig file of the sandbox, for a PDF chart
    };
    // The columns born and bred_until are there for the mistakes about a birth or a last day; rows
    // that do not need them leave them empty, hence the commas at their ends.
    const std::string header = "animal,species,bred,born,bred_until\n";
    // Shared by the two font cases, which differ only in the animal's name and the font setup.
    const std::vector<std::string> pdf = {"herd", "-", "-o", "/dev/null", "--chart", "{dir}/x.pdf"};
    // Where an option is the mistake, the input is mostly the header alone or nothing, so no row
    // can add a complaint of its own. A new kind of refusal should get a case here, which is how a
    // message missing from the German catalog is found.
    const std::vector<TCase> cases = {
        {"a date that is none", {"herd", "-"}, header + "A,Sheep,2026-13-45,,\n"},
        {"an empty date", {"herd", "-"}, header + "A,Sheep,,,\n"},
        {"a species the table lacks", {"herd", "-"}, header + "A,Unicorn,2026-01-10,,\n"},
        {"an ambiguous farm word", {"herd", "-"}, header + "A,cow,2026-01-10,,\n"},
        {"a birth before the breeding", {"herd", "-"}, header + "A,Sheep,2026-01-10,2025-12-01,\n"},
        {"the last day before the first", {"herd", "-"}, header + "A,Sheep,2026-01-10,,2026-01-01\n"},
        {"more fields than the header", {"herd", "-"}, header + "A,Sheep,2026-01-10,,,x,y\n"},
        {"not UTF-8", {"herd", "-"}, header + "B\xe9a,Sheep,2026-01-10,,\n"},
        {"no species column", {"herd", "-"}, "animal,kind,bred\nA,Sheep,2026-01-10\n"},
        {"a bad row among good ones", {"herd", "-", "-o", "/dev/null"}, header + "A,Sheep,2026-01-10,,\nB,Sheep,x,,\n"},
        {"a range", {"due", "cat", "2026-01-01", "--ics", "{dir}/x.ics", "--remind", "99999"}, ""},
        {"a value missing", {"due", "cat", "2026-01-01", "--today"}, ""},
        {"a value given twice",
         {"due", "cat", "2026-01-01", "--ics", "{dir}/x.ics", "--remind", "1", "--remind", "2"},
         ""},
        {"no decimal number", {"herd", "-", "--within", "1x"}, ""},
        {"a flag given a value", {"herd", "-", "--list=maybe"}, ""},
        {"a date order", {"herd", "-", "--date-order", "xyz"}, ""},
        {"a status", {"herd", "-", "--status", "foo"}, header},
        {"a kind of event", {"herd", "-", "--events", "foo"}, header},
        {"a column's role", {"herd", "-", "--column", "foo"}, header},
        {"a paper", {"herd", "-", "--chart", "{dir}/x.pdf", "--paper", "a5"}, header},
        {"a chart's name", {"herd", "-", "--chart", "{dir}/x.png"}, header},
        {"--wall on an SVG", {"herd", "-", "--chart", "{dir}/x.svg", "--wall"}, header},
        {"one file named twice", {"herd", "-", "-o", "{dir}/x.csv", "--ics", "{dir}/x.csv"}, header},
        {"--events with --list", {"herd", "-", "--list", "--events", "check"}, header},
        {"a bad date of the command line", {"due", "cat", "2026-02-30"}, ""},
        {"a bad species table header", {"species", "--table", "{dir}/bad-header.csv"}, ""},
        {"a bad species table row", {"species", "--table", "{dir}/bad-row.csv"}, ""},
        {"a workbook not read", {"herd", "{dir}/herd.xls"}, ""},
        {"a PDF chart without fonts", pdf, header + "A,Sheep,2026-01-10,,\n", "no-fonts.conf"},
        {"a PDF chart without the fonts of a name", pdf, header + "牧場,Sheep,2026-01-10,,\n", "latin-fonts.conf"},
        {"a sheet of no workbook", {"herd", "-", "--sheet", "Cows"}, header},
        {"an unknown option", {"due", "cat", "2026-01-01", "--bogus"}, ""},
        {"no command", {}, ""},
        {"a requirement", {"due", "cat", "2026-01-01", "--remind", "3"}, ""},
    };
    TCliSandbox sandbox;
    // The column for the longest term is missing, so the table fails at its header.
    sandbox.WriteFile("bad-header.csv", "name,shortest\nBoer Goat,148\n");
    // The header is complete here and the x in place of a number makes the row fail.
    sandbox.WriteFile("bad-row.csv", "name,shortest,longest\nBoer Goat,152,x\n");
    std::ifstream xls(std::string(TOVANEL_WORKBOOK_FIXTURES) + "/herd.xls", std::ios::binary);
    sandbox.WriteFile("herd.xls", std::string(std::istreambuf_iterator<char>(xls), {}));
    // The opening of a fontconfig file, left without its end tag so that each of the two files can
    // add its own content and close it.
    const std::string fonts = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>";
    // Lists no font directory, so even plain Latin text has nothing to be drawn with.
    sandbox.WriteFile("no-fonts.conf", fonts + "</fontconfig>\n");
    // DejaVu covers the Latin text of the chart but has no Chinese characters, so only the
    // animal's name 牧場 cannot be drawn.
    sandbox.WriteFile("latin-fonts.conf", fonts + "<dir>/usr/share/fonts/truetype/dejavu</dir></fontconfig>\n");
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // FONTCONFIG_FILE replaces the system's configuration, so the fonts installed on the
        // machine do not affect these cases.
        const std::string fontconfig = c.fonts.empty() ? "" : "FONTCONFIG_FILE={dir}/" + c.fonts;
        // The C locale gives the English wording to compare against; arguments, input and fonts
        // are the same as in the German run, so the language is the only difference.
        const TRun english = sandbox.Run(c.args, c.input, {.Environment = {"LC_ALL=C", fontconfig}});
        const TRun german = sandbox.Run(c.args, c.input, {.Environment = {"LC_ALL=de_DE.UTF-8", fontconfig}});
        EXPECT_NE(english.ExitCode, 0);
        // Scripts rely on the exit code, which must not depend on the language.
        EXPECT_EQ(german.ExitCode, english.ExitCode);
        // Without an English message there would be nothing to find the German lines in, and the
        // case would pass without testing a thing. The assertion ends the whole test, so later
        // cases are not run.
        ASSERT_FALSE(english.Err.empty());
        const std::vector<std::string> lines = MessageLines(english.Err);
        // A German line is looked for among all the English ones, not just the one at its place,
        // so the two outputs may differ in their number of lines. One line left in English is
        // enough to fail, even among translated ones.
        for (const std::string &line : MessageLines(german.Err))
            EXPECT_EQ(std::find(lines.begin(), lines.end(), line), lines.end()) << "in English: " << line;
    }
}

} // namespace

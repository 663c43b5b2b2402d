/*
 * Drives the CSV reader over texts held in memory and checks the writer's quoting. A source
 * callback copies bytes into the reader's buffer, Next turns them into one TCsvRecord at a time,
 * and the table test reduces each to a TRecordSeen to compare with the expected list. Further
 * tests cover the verbatim line a record may carry, copies of records, and a source that fails
 * midway. Several writer cases mirror reader rows, so that what is written reads back as the same
 * fields.
 */
#include "herd/csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <utility>

namespace tovanel::herd {
namespace {

using namespace std::string_literals;

// The part of a record the table test compares. The defaulted comparison covers every member, so a
// wrong line number fails a row just as a wrong field does.
struct TRecordSeen {
    std::int64_t line;
    std::vector<std::string> fields; // empty for a blank line
    // Empty for a record that was read well; otherwise fields stays empty and errorField applies.
    std::string error = "";
    // Counted from 1, with 0 for no error: a NUL byte after the first comma is reported in field
    // 2.
    std::size_t errorField = 0;
    friend bool operator==(const TRecordSeen &, const TRecordSeen &) = default;
};

std::ostream &operator<<(std::ostream &out, const TRecordSeen &r) {
    out << r.line << ":";
    for (const auto &f : r.fields)
        out << " [" << f << "]";
    return out << (r.error.empty() ? "" : " error " + r.error + " in field " + std::to_string(r.errorField));
}

// One input text with what the reader must make of it. The members after records have defaults
// that suit a plain comma file with LF line ends, so most rows stop early; a row that sets a later
// member must spell out those before it.
struct TCsvCase {
    const char *name;
    std::string text;
    std::vector<TRecordSeen> records;
    // This and the two flags below are expected results, asked of the reader once all records are
    // read; encoding and fits are settings handed to it.
    char delimiter = ',';
    bool bom = false, crlf = false;
    std::string encoding = ""; // named for a file without a byte order mark
    bool fits = false;         // the header fits when it has the fields "species" and "bred"
};

// Splits each unit into bytes by shifting, so the result does not depend on the byte order of the
// machine. U+20AC gives AC 20 in little-endian order and 20 AC in big-endian. No byte order mark
// is added; the rows put it in front themselves.
std::string Utf16(std::u16string_view text, bool bigEndian) {
    std::string out;
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

TEST(CsvReader, Rows) {
    // Where no sep line names it, the delimiter is found by counting outside quotes: "a;b;c,d" has
    // two semicolons against one comma and splits at semicolons, while one of each gives a comma.
    // A bad row yields a record with an error and reading goes on with the next line, except after
    // an unclosed quote, which swallows the rest of the input. In the row too long inside quotes,
    // the quoted breaks number kMaxRecordBytes + 1 and the row's own end adds one, so the next
    // record starts on line kMaxRecordBytes + 3.
    const TCsvCase cases[] = {
        {"plain", "a,b\n1,2\n", {{1, {"a", "b"}}, {2, {"1", "2"}}}},
        {"no final line break", "a,b\n1,2", {{1, {"a", "b"}}, {2, {"1", "2"}}}},
        {"empty fields", "a,,\n,,\n", {{1, {"a", "", ""}}, {2, {}}}},
        {"quoted delimiter and doubled quotes", "\"x,y\",\"say \"\"hi\"\"\"\n", {{1, {"x,y", "say \"hi\""}}}},
        {"line break inside quotes counts lines", "\"a\nb\",c\nd,e\n", {{1, {"a\nb", "c"}}, {3, {"d", "e"}}}},
        {"CRLF", "a,b\r\n1,2\r\n", {{1, {"a", "b"}}, {2, {"1", "2"}}}, ',', false, true},
        {"CRLF after a quoted field", "\"a\"\r\n\"b\"\r\n", {{1, {"a"}}, {2, {"b"}}}, ',', false, true},
        {"CR inside quotes kept", "\"a\r\nb\"\n", {{1, {"a\r\nb"}}}},
        {"byte order mark", "\xEF\xBB\xBFspecies,bred\n", {{1, {"species", "bred"}}}, ',', true},
        {"semicolons from the header", "a;b;c,d\n1;2;3,5\n", {{1, {"a", "b", "c,d"}}, {2, {"1", "2", "3,5"}}}, ';'},
        {"quoted semicolons do not count", "\"a;b;c\",d\n", {{1, {"a;b;c", "d"}}}},
        {"a tie is a comma", "a;b,c\n", {{1, {"a;b", "c"}}}},
        {"blank lines", "\na\n\n", {{1, {}}, {2, {"a"}}, {3, {}}}},
        {"quote inside an unquoted field is text", "a\"b,c\n", {{1, {"a\"b", "c"}}}},
        {"CR inside a line of LF line ends is text", "a,b\nc\rd,e\n", {{1, {"a", "b"}}, {2, {"c\rd", "e"}}}},
        {"control characters and a tab are text", "a\x01\tb,\x0C\n", {{1, {"a\x01\tb", "\x0C"}}}},
        [] { // lines across the end of the reader's buffer, and one longer than it
            TCsvCase c{"lines across the buffer's end", "", {}};
            for (int i = 0; i < 5000; ++i) {
                const std::string animal = "animal" + std::to_string(i);
                // Lines come out between 24 and 31 bytes long, so the ends of reads fall at
                // shifting places within them. Every seventh holds a quoted delimiter, which must
                // also survive being cut.
                c.text += animal + ",cat," + (i % 7 == 0 ? "\"Horse, heavy\"" : "2005-01-15") + "\r\n";
                c.records.push_back({i + 1, {animal, "cat", i % 7 == 0 ? "Horse, heavy" : "2005-01-15"}});
            }
            // Longer than the largest chunk of 65536 bytes, so it can't arrive in one read and has
            // to be pieced together, yet well under the limit for a row.
            c.text += std::string(70000, 'x') + "\r\n";
            c.records.push_back({5001, {std::string(70000, 'x')}});
            c.crlf = true;
            return c;
        }(),
        {"empty quoted field is not blank", "\"\"\n", {{1, {""}}}},
        {"UTF-8 kept", "B\xC3\xA4rbel,\xE2\x82\xAC\n", {{1, {"B\xC3\xA4rbel", "\xE2\x82\xAC"}}}},
        {"unclosed quote",
         "a\n\"b,c\nd\n",
         {{1, {"a"}}, {2, {}, "quoted field not closed at the end of the input", 1}}},
        {"text after a closing quote", "\"a\"b,c\nd\n", {{1, {}, "text after a closing quote", 1}, {2, {"d"}}}},
        {"NUL byte", "a,b\0c\nd\n"s, {{1, {}, "NUL byte", 2}, {2, {"d"}}}},
        {"overlong UTF-8", "a,\xC0\xAF\nd\n", {{1, {}, "not UTF-8 text", 2}, {2, {"d"}}}},
        {"surrogate", "\xED\xA0\x80\n", {{1, {}, "not UTF-8 text", 1}}},
        {"cut UTF-8", "a\xE2\x82\n", {{1, {}, "not UTF-8 text", 1}}},
        {"too many fields", std::string(1100, ',') + "\nd\n", {{1, {}, "more than 1024 fields", 1025}, {2, {"d"}}}},
        {"too long",
         std::string(TCsvReader::kMaxRecordBytes + 1, 'x') + "\nd\n",
         {{1, {}, "row longer than 1 MiB", 1}, {2, {"d"}}}},
        {"too long inside quotes",
         "\"" + std::string(TCsvReader::kMaxRecordBytes + 1, '\n') + "\"\nd\n",
         {{1, {}, "row longer than 1 MiB", 1}, {static_cast<std::int64_t>(TCsvReader::kMaxRecordBytes) + 3, {"d"}}}},
        {"empty input", "", {}},
        {"delimiters only are blank", "a;b\n;;\n;\r\n\"\";\n", {{1, {"a", "b"}}, {2, {}}, {3, {}}, {4, {"", ""}}}, ';'},
        {"CR alone ends lines",
         "a,b\r1,\"x\ry\"\r\r2,\n\r",
         {{1, {"a", "b"}}, {2, {"1", "x\ry"}}, {4, {}}, {5, {"2", "\n"}}}},
        {"sep line names the delimiter", "sep=;\na,b;c\n", {{2, {"a,b", "c"}}}, ';'},
        {"sep line as a spreadsheet writes it", "sep=|||\r\na|b\r\n", {{2, {"a", "b"}}}, '|', false, true},
        {"sep line alone", "sep=;", {}, ';'},
        {"sep line of no printable character", "sep=\0\na\n"s, {{1, {}, "NUL byte", 1}, {2, {"a"}}}},
        {"tabs counted", "a\tb\tc,d\n", {{1, {"a", "b", "c,d"}}}, '\t'},
        {"delimiters only before the first line that decides",
         ",,\n\na;b;c,d\n",
         {{1, {",,"}}, {2, {}}, {3, {"a", "b", "c,d"}}},
         ';'},
        {"the delimiter that splits out the columns needed",
         "animal;species;bred;Notes (colour, horns, age)\n",
         {{1, {"animal", "species", "bred", "Notes (colour, horns, age)"}}},
         ';',
         false,
         false,
         "",
         true},
        {"quoted header names fit",
         "\"species\"\t\"bred\"\tx,y,z\n",
         {{1, {"species", "bred", "x,y,z"}}},
         '\t',
         false,
         false,
         "",
         true},
        {"none fits: the most", "a,b;c;d\n", {{1, {"a,b", "c", "d"}}}, ';', false, false, "", true},
        {"UTF-16LE with a byte order mark",
         "\xFF\xFE" + Utf16(u"species\tbred\r\nB\u00E4r\u20AC\U0001F404\t1\r\n", false),
         {{1, {"species", "bred"}}, {2, {"B\xC3\xA4r\xE2\x82\xAC\xF0\x9F\x90\x84", "1"}}},
         '\t',
         true,
         true},
        {"UTF-16BE with a byte order mark", "\xFE\xFF" + Utf16(u"a;b\n", true), {{1, {"a", "b"}}}, ';', true},
        {"UTF-16 wins over the encoding named",
         "\xFF\xFE" + Utf16(u"\u00E4\n", false),
         {{1, {"\xC3\xA4"}}},
         ',',
         true,
         false,
         "cp1252"},
        {"UTF-16 lone surrogate",
         "\xFF\xFE" + Utf16(u"a\n", false) + "\x00\xD8"s + Utf16(u"b\nc\n", false),
         {{1, {"a"}}, {2, {}, "not UTF-16LE text", 1}, {3, {"c"}}},
         ',',
         true},
        {"UTF-16 cut at the end",
         "\xFF\xFE" + Utf16(u"a\n", false) + "b",
         {{1, {"a"}}, {2, {}, "not UTF-16LE text", 1}},
         ',',
         true},
        {"cp1252 named",
         "\x80;\xE4\n\x81\n",
         {{1, {"\xE2\x82\xAC", "\xC3\xA4"}}, {2, {}, "not cp1252 text", 1}},
         ';',
         false,
         false,
         "cp1252"},
        {"UTF-8 byte order mark wins over the encoding named",
         "\xEF\xBB\xBF\xC3\xA4\n",
         {{1, {"\xC3\xA4"}}},
         ',',
         true,
         false,
         "latin1"},
    };
    // A failure is traced by the row's name, so two rows must not share one.
    std::set<std::string> names;
    for (const TCsvCase &c : cases) {
        ASSERT_TRUE(names.insert(c.name).second) << c.name;
        // Splitting in place and splitting field by field must give the same records.
        for (const bool inPlace : {true, false})
            for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1} << 16}) {
                // Every boundary between two reads falls somewhere in some row.
                SCOPED_TRACE(std::string(c.name) + ", chunks of " + std::to_string(chunk) +
                             (inPlace ? ", split in place" : ", field by field"));
                // Texts over 10000 bytes are read only in the largest chunks; in the small ones
                // each would take thousands of calls to the source.
                if (chunk < 4 && c.text.size() > 10000)
                    continue;
                // Starts again at 0 for every run, since each reader consumes the whole text.
                std::size_t at = 0;
                const std::string &text = c.text;
                TCsvReader::TOptions options{std::nullopt, {}, c.encoding, inPlace};
                if (c.fits)
                    options.Fits = [](const std::vector<std::string> &fields, char) {
                        // Tried on the header split at a candidate delimiter. The row with quoted
                        // names has two tabs and two commas, so counting can't decide; split at
                        // the tab it gives "species", "bred" and "x,y,z", which fits. If no
                        // candidate fits, the most frequent one is taken, as the row "a,b;c;d"
                        // shows.
                        return std::count(fields.begin(), fields.end(), "species") == 1 &&
                               std::count(fields.begin(), fields.end(), "bred") == 1;
                    };
                TCsvReader reader(
                    [&](char *buffer, std::size_t size) -> std::ptrdiff_t {
                        // Never more than the buffer takes, the chunk allows or the text still
                        // has. At the end of the text this is 0, which tells the reader that the
                        // input is over.
                        const std::size_t n = std::min({size, chunk, text.size() - at});
                        std::memcpy(buffer, text.data() + at, n);
                        at += n;
                        return static_cast<std::ptrdiff_t>(n);
                    },
                    options);
                std::vector<TRecordSeen> seen;
                // One record object is reused for all calls, so what the comparison needs is
                // copied out before the next one.
                for (TCsvRecord record; reader.Next(record);) {
                    TRecordSeen r{record.Line, {}, record.Error, record.ErrorField};
                    // Only the first Count entries of Fields belong to this record. Blank and
                    // failed records keep an empty list, which is how the table writes them.
                    if (!record.Blank && record.Error.empty())
                        r.fields.assign(record.Fields.begin(), record.Fields.begin() + static_cast<long>(record.Count));
                    seen.push_back(r);
                }
                EXPECT_EQ(seen, c.records);
                // A malformed row is reported in its record; Failed is about the source alone and
                // stays false even for the rows with errors.
                EXPECT_FALSE(reader.Failed());
                // An empty text has no line from which these could be told.
                if (!c.text.empty()) {
                    EXPECT_EQ(reader.Delimiter(), c.delimiter);
                    EXPECT_EQ(reader.Bom(), c.bom);
                    EXPECT_EQ(reader.Crlf(), c.crlf);
                }
            }
    }
}

// A source that hands out text, which outlives it, in one read.
TCsvReader::TSource InOneRead(const std::string &text) {
    // The first call finds done false, sets it and copies the text; later calls return 0 for the
    // end. The buffer size is not consulted, so this is for short texts that fit in one read.
    return [&text, done = false](char *buffer, std::size_t) mutable -> std::ptrdiff_t {
        if (std::exchange(done, true))
            return 0;
        std::memcpy(buffer, text.data(), text.size());
        return static_cast<std::ptrdiff_t>(text.size());
    };
}

// The first part checks when a record carries its line unchanged, the second what becomes of that
// line and of the fields when the record is copied.
TEST(CsvReader, VerbatimLinesAndCopiesOfTheirOwn) {
    // A line is kept as it is when the CSV writer would write its fields so: quoted fields
    // that hold the delimiter, and no other quotes.
    const struct {
        std::string line;
        // Without a value the line has to be written anew from its fields, which must be right all
        // the same.
        std::optional<std::string> verbatim;
        std::vector<std::string> fields;
    } cases[] = {
        {"a,b", "a,b", {"a", "b"}},
        {"\"x,y\",c", "\"x,y\",c", {"x,y", "c"}},
        {"c,\"Horse, heavy\"", "c,\"Horse, heavy\"", {"c", "Horse, heavy"}},
        {"\"Zo\xC3\xAB, x\",\"1,2\",3", "\"Zo\xC3\xAB, x\",\"1,2\",3", {"Zo\xC3\xAB, x", "1,2", "3"}},
        {"\"p\",q", std::nullopt, {"p", "q"}}, // written back as p,q
        {"\"\",q", std::nullopt, {"", "q"}},
        {"\"x,y\",\"p\"", std::nullopt, {"x,y", "p"}},
        {"\"a\"\"b\",c", std::nullopt, {"a\"b", "c"}}, // a doubled quote
        {"x\"y,z", std::nullopt, {"x\"y", "z"}},       // a quote inside a field is its text
        {"\"a\tb\",c", std::nullopt, {"a\tb", "c"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        for (const char *end : {"\n", "\r\n"}) {
            // The header settles the comma before the line under test. The plain line after it
            // shows that Verbatim is set afresh for each record, also after one that had none.
            const std::string text = "h,i\n" + c.line + end + "last,one" + end;
            TCsvReader reader(InOneRead(text));
            TCsvRecord record;
            ASSERT_TRUE(reader.Next(record));
            ASSERT_TRUE(reader.Next(record));
            EXPECT_TRUE(record.Error.empty()) << record.Error;
            EXPECT_EQ(record.Verbatim, c.verbatim);
            EXPECT_EQ(std::vector<std::string>(record.Fields.begin(),
                                               record.Fields.begin() + static_cast<long>(record.Count)),
                      c.fields);
            ASSERT_TRUE(reader.Next(record));
            // The line end is not part of Verbatim, whichever of the two the text uses.
            EXPECT_EQ(record.Verbatim, "last,one");
        }
    }

    const std::string text = "a,b\r\nlast,one\r\n";
    TCsvReader reader(InOneRead(text));
    TCsvRecord record;
    ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(record.Verbatim, "a,b");
    // Taken before the next read, which overwrites record.
    const TCsvRecord copy = record;
    EXPECT_FALSE(copy.Verbatim); // it would point into the reader's buffer
    ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(record.Verbatim, "last,one");
    std::vector<TCsvRecord> kept{copy, record};
    // Growing the vector may move the records to new storage, so fields that still pointed into
    // the old one would show up in the comparison below.
    kept.emplace_back(kept[0]);
    // The reader has gone past both lines by now, so the kept records must hold their field text
    // by themselves.
    EXPECT_FALSE(reader.Next(record));
    for (const auto &[r, fields] : {std::pair{kept[0], std::vector<std::string>{"a", "b"}},
                                    std::pair{kept[1], std::vector<std::string>{"last", "one"}},
                                    std::pair{kept[2], std::vector<std::string>{"a", "b"}}})
        EXPECT_EQ(std::vector<std::string>(r.Fields.begin(), r.Fields.begin() + static_cast<long>(r.Count)), fields);
}

// The source delivers one whole line and the start of another, then fails. The unfinished "1,"
// must not come out as a record: Next returns false just as at a normal end, and only Failed tells
// the two apart.
TEST(CsvReader, ASourceFailureEndsTheReading) {
    int calls = 0;
    TCsvReader reader([&calls](char *buffer, std::size_t) -> std::ptrdiff_t {
        if (calls++ > 0)
            return -1;
        std::memcpy(buffer, "a,b\n1,", 6);
        return 6;
    });
    TCsvRecord record;
    EXPECT_TRUE(reader.Next(record));
    EXPECT_FALSE(reader.Next(record));
    EXPECT_TRUE(reader.Failed());
}

TEST(CsvWriter, QuotesOnlyWhatNeedsIt) {
    std::string out;
    // Delimiter, quote, LF and CR each force quotes, and a quote inside is doubled. The empty last
    // field stays bare because the other fields already keep the row from looking blank.
    AppendCsvRecord(out, {"plain", "Horse, heavy", "say \"hi\"", "two\nlines", "cr\r", ""}, ',', "\r\n");
    EXPECT_EQ(out, "plain,\"Horse, heavy\",\"say \"\"hi\"\"\",\"two\nlines\",\"cr\r\",\r\n");
    out.clear();
    // What needs quotes depends on the delimiter in use: with semicolons the comma is plain text.
    AppendCsvRecord(out, {"a,b", "c;d"}, ';', "\n");
    EXPECT_EQ(out, "a,b;\"c;d\"\n");
    out.clear();
    AppendCsvRecord(out, {""}, ',', "\n"); // not a blank line
    // A bare line end would read back as a blank line; the reader takes a quoted empty field as a
    // record with one field.
    EXPECT_EQ(out, "\"\"\n");
    out.clear();
    AppendCsvRecord(out, {"", ""}, ';', "\n"); // not a row of delimiters only
    // Quoting the first field is enough, as the reader returns two empty fields for this line.
    EXPECT_EQ(out, "\"\";\n");
}

} // namespace
} // namespace tovanel::herd

// A species table read from its text, as the browser keeps it: the same reading as a file's.
#include "core/gestation_table.h"
#include "herd/species_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace tovanel::herd {
namespace {

// The table or its errors, together with the text the reader wrote to its error stream while
// reading.
struct TRead {
    TResult<TSpeciesTable> Table;
    std::string Messages;
};

TRead Read(std::string_view text) {
    core::InitAnimals();
    char *messages = nullptr;
    std::size_t size = 0;
    // The stream grows a malloc'd buffer and sets messages and size only on a flush or close, so
    // fclose comes before the string is built, and the buffer is freed here once copied.
    std::FILE *errors = ::open_memstream(&messages, &size);
    TResult<TSpeciesTable> table = ReadSpeciesTableText("species.csv", text, errors);
    std::fclose(errors);
    TRead read{std::move(table), std::string(messages, size)};
    std::free(messages);
    return read;
}

TEST(SpeciesTableText, RowsAddedAndReplaced) {
    const TRead read = Read("name,shortest,longest\nBoer Goat,148,152\nSheep,145,150\n");
    ASSERT_TRUE(read.Table.Ok()) << read.Messages;
    const TSpeciesTable &table = *read.Table;
    const int boer = table.Find("Boer Goat"), sheep = table.Find("Sheep");
    ASSERT_GE(boer, core::AnimalCount);
    EXPECT_EQ(table[boer].Shortest, 148);
    EXPECT_EQ(table[boer].Source, "species.csv:2");
    ASSERT_LT(sheep, core::AnimalCount);
    EXPECT_EQ(table[sheep].Longest, 150);
}

TEST(SpeciesTableText, BadRowsNamedByLine) {
    // The shortest term, 290, is above the longest, 280, so the row is refused, and the one bad
    // row fails the whole table.
    const TRead read = Read("name,shortest,longest\nZebu,290,280\n");
    ASSERT_FALSE(read.Table.Ok());
    EXPECT_NE(read.Messages.find("species.csv:2:"), std::string::npos) << read.Messages;
    EXPECT_NE(read.Table.Errors().front().Message.find("1 bad row"), std::string::npos);
}

} // namespace
} // namespace tovanel::herd

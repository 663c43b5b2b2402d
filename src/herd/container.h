// What a herd file is by its first bytes, before a reader takes it: text for the
// CSV reader, or a container that no text reader can take.
#pragma once

#include <cstddef>
#include <string_view>

namespace tovanel::herd {

enum class TContainer {
    Text,     // anything else: the CSV reader says what is wrong with it
    Workbook, // a spreadsheet workbook: .xlsx and .ods (zip), .xls (OLE2 compound file)
    Zip,      // a zip archive that is no workbook
};

// The bytes RecognizeContainer looks at, at most: a zip's first entry's name lies within them.
inline constexpr std::size_t kContainerHeadBytes = 128;

// The container of a file that starts with head (its first kContainerHeadBytes, or the whole of a shorter file).
// Examples: "PK\3\4" followed by a first entry "[Content_Types].xml" or "mimetype" is a Workbook,
// "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1..." too; "species,bred\n" is Text.
TContainer RecognizeContainer(std::string_view head);

// Whether more bytes than head could change RecognizeContainer's answer: a stream is read
// no further than it must, so that its rows flow as they come.
bool ContainerOpen(std::string_view head);

} // namespace tovanel::herd

/*
 * Feeds encoded bytes through TTextDecoder in small rooms and checks the UTF-8 that comes out,
 * above all where a bad byte or a two-byte character meets the end of a room. Decoded opens a
 * decoder, hands it a source that uses up the text, and joins what each Read gives until one gives
 * nothing. The table of cases sets encoding, unit and room size, so each case puts the awkward
 * byte at a chosen place.
 */
#include "herd/text_decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace tovanel::herd {
namespace {

using namespace std::string_literals;

// Every read into a room of its own, just as large as asked, so that a byte past it is
// out of bounds for the sanitizer; what they give together.
std::string Decoded(const std::string &encoding, std::size_t unit, std::string_view text, std::size_t room) {
    TResult<std::unique_ptr<TTextDecoder>> decoder = TTextDecoder::Open(encoding, unit);
    if (!decoder)
        return "no decoder";
    const TTextDecoder::TSource source = [&text](char *buffer, std::size_t size) -> std::ptrdiff_t {
        const std::size_t n = std::min(size, text.size());
        std::memcpy(buffer, text.data(), n);
        // text is captured by reference, so each call goes on where the last one stopped, and at
        // the end the source gives 0.
        text.remove_prefix(n);
        return static_cast<std::ptrdiff_t>(n);
    };
    std::string out;
    for (;;) {
        const auto buffer = std::make_unique<char[]>(room);
        const std::ptrdiff_t got = (*decoder)->Read(source, buffer.get(), room);
        EXPECT_GE(got, 0);
        EXPECT_LE(got, static_cast<std::ptrdiff_t>(room));
        // Zero ends the text. A negative count or one above the room has already failed the checks
        // above, and stopping here keeps append from reading past the buffer.
        if (got <= 0 || got > static_cast<std::ptrdiff_t>(room))
            return out;
        out.append(buffer.get(), static_cast<std::size_t>(got));
    }
}

TEST(TextDecoder, ByteNotOfTheEncodingWhereTheRoomIsFull) {
    // cp1252 has no character 0x81; "é" is two bytes of UTF-8.
    const struct {
        const char *name;
        std::string encoding;
        std::size_t unit, room;
        // A bad byte is expected as 0xFF, which no UTF-8 text contains. Literals are split after a
        // hex escape because it would take in a following e or f as more digits, and the UTF-16
        // text has the s suffix because its zero bytes would end a plain literal. With a room of
        // 4, "abcd" fills the first read and the byte 0x81 has to wait for the second.
        std::string text, out;
    } cases[] = {
        {"after a full room", "cp1252", 1, 4,
         "abcd\x81"
         "efgh",
         "abcd\xFF"
         "efgh"},
        {"after full rooms, twice", "cp1252", 1, 4,
         "abcd\x81"
         "efg\x81"
         "hi",
         "abcd\xFF"
         "efg\xFF"
         "hi"},
        {"after a character of two bytes that fills the room", "cp1252", 1, 4, "ab\xE9\x81", "ab\xC3\xA9\xFF"},
        {"after a room of many blocks", "cp1252", 1, 64, std::string(64, 'a') + "\x81", std::string(64, 'a') + "\xFF"},
        {"a character that does not fit waits for the next room", "cp1252", 1, 4, "abc\xE9", "abc\xC3\xA9"},
        {"UTF-16: a lone low surrogate after a full room", "UTF-16LE", 2, 4,
         "a\0b\0c\0d\0\0\xDC"
         "e\0"s,
         "abcd\xFF"
         "e"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decoded(c.encoding, c.unit, c.text, c.room), c.out);
    }
}

} // namespace
} // namespace tovanel::herd

// Text in an encoding other than UTF-8, converted to UTF-8 by the C library's
// iconv as it is read, a buffer at a time, so that memory stays bounded.
#pragma once

#include "herd/result.h"

#include <cstddef>
#include <functional>
#include <iconv.h>
#include <memory>
#include <string>
#include <vector>

namespace tovanel::herd {

class TTextDecoder {
public:
    // Fills the buffer with up to size bytes: the count, 0 at the end, -1 on a read error.
    using TSource = std::function<std::ptrdiff_t(char *buffer, std::size_t size)>;

    // A decoder from the encoding iconv knows by that name (any case: "cp1252",
    // "latin1", "UTF-16LE"), or a Usage error. unit: the bytes of the encoding's
    // smallest character, skipped where the text is not of the encoding.
    static TResult<std::unique_ptr<TTextDecoder>> Open(const std::string &encoding, std::size_t unit = 1);
    TTextDecoder(const TTextDecoder &) = delete;
    TTextDecoder &operator=(const TTextDecoder &) = delete;
    ~TTextDecoder();

    const std::string &Name() const { return name_; }

    // Bytes already taken from the source, converted before any it gives; sourceDone:
    // the source has ended, and is not asked again.
    void Unread(const char *bytes, std::size_t size, bool sourceDone);

    // Converts what the source gives into up to size (at least 4) bytes of UTF-8:
    // the count, 0 at the end, -1 when the source fails. Each character that is
    // not of the encoding, and a character cut off by the end, comes out as the
    // byte 0xFF, which UTF-8 never has, so that the text it stands in is not UTF-8.
    std::ptrdiff_t Read(const TSource &source, char *out, std::size_t size);

    static constexpr char kNotText = '\xFF';

private:
    TTextDecoder(iconv_t converter, std::string name, std::size_t unit);

    iconv_t converter_;
    std::string name_;
    std::size_t unit_;
    std::vector<char> in_;
    std::size_t inPos_ = 0, inEnd_ = 0;
    bool sourceDone_ = false;
};

} // namespace tovanel::herd

#include "herd/text_decoder.h"

#include "lang/message.h"

#include <cerrno>
#include <cstring>

namespace tovanel::herd {

namespace {

constexpr std::size_t kInputBytes = 64 * 1024;
const auto kNoConverter = reinterpret_cast<iconv_t>(-1);

} // namespace

TResult<std::unique_ptr<TTextDecoder>> TTextDecoder::Open(const std::string &encoding, std::size_t unit) {
    const iconv_t converter = ::iconv_open("UTF-8", encoding.c_str());
    if (converter == kNoConverter)
        return TError{TErrorKind::Usage,
                      lang::Format(lang::Tr("unknown encoding '%s'; 'iconv --list' names them, e.g. cp1252, latin1, "
                                            "utf-16"),
                                   encoding)};
    return std::unique_ptr<TTextDecoder>(new TTextDecoder(converter, encoding, unit));
}

TTextDecoder::TTextDecoder(iconv_t converter, std::string name, std::size_t unit)
    : converter_(converter), name_(std::move(name)), unit_(unit), in_(kInputBytes) {}

TTextDecoder::~TTextDecoder() { ::iconv_close(converter_); }

void TTextDecoder::Unread(const char *bytes, std::size_t size, bool sourceDone) {
    sourceDone_ = sourceDone;
    if (in_.size() < inEnd_ + size)
        in_.resize(inEnd_ + size);
    std::memcpy(in_.data() + inEnd_, bytes, size);
    inEnd_ += size;
}

std::ptrdiff_t TTextDecoder::Read(const TSource &source, char *out, std::size_t size) {
    char *next = out;
    std::size_t left = size;
    for (;;) {
        while (inPos_ < inEnd_ && left > 0) {
            char *in = in_.data() + inPos_;
            std::size_t inLeft = inEnd_ - inPos_;
            const std::size_t done = ::iconv(converter_, &in, &inLeft, &next, &left);
            inPos_ = static_cast<std::size_t>(in - in_.data());
            // No room comes first: an iconv may report the byte after a full room as
            // invalid, and glibc's does, with no room for the byte that stands for it.
            if (done != static_cast<std::size_t>(-1) || errno == E2BIG || left == 0)
                break;
            if (errno != EILSEQ)
                break; // EINVAL: a character goes on past what is read so far
            *next++ = kNotText;
            --left;
            inPos_ += std::min(unit_, inEnd_ - inPos_);
        }
        if (next != out)
            return next - out;
        if (sourceDone_) {
            if (inPos_ == inEnd_)
                return 0;
            inPos_ = inEnd_; // a character cut off by the end
            *out = kNotText;
            return 1;
        }
        // The rest of a character to the front, and more behind it.
        std::memmove(in_.data(), in_.data() + inPos_, inEnd_ - inPos_);
        inEnd_ -= inPos_;
        inPos_ = 0;
        const std::ptrdiff_t got = source(in_.data() + inEnd_, in_.size() - inEnd_);
        if (got < 0)
            return -1;
        if (got == 0)
            sourceDone_ = true;
        inEnd_ += static_cast<std::size_t>(got);
    }
}

} // namespace tovanel::herd

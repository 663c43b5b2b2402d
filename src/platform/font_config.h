// fontconfig's configuration and font list, read by a worker thread while the
// application object connects to the display. Qt builds its font database at
// the first use of a font and then finds them read: the longest single step
// of start-up (about 10 ms) no longer runs on the main thread.
#pragma once

#include <thread>

namespace tovanel::platform {

class TFontConfigLoad {
public:
    // Starts the worker; without one (no thread to be had), Qt reads them itself.
    TFontConfigLoad();
    ~TFontConfigLoad() { Wait(); }
    TFontConfigLoad(const TFontConfigLoad &) = delete;
    TFontConfigLoad &operator=(const TFontConfigLoad &) = delete;

    // Before the first font is used: a second reader while the worker reads
    // would read them all again.
    void Wait();

private:
    std::thread worker_;
};

} // namespace tovanel::platform

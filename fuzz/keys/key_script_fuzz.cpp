// Key scripts are files a user writes: any bytes must parse to events or to a
// message, never to a crash, and every event must be a known key at a sane time, in time order.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<pc::KeyEvent> events;
    std::string error;
    if (pc::parse_key_script(text, events, error)) {
        uint64_t before = 0;
        for (const pc::KeyEvent& e : events) {
            if (!e.key()->name || e.time() > 10'000'001ull * 1'000'000'000ull || e.time() < before) std::abort();
            before = e.time();
        }
    } else if (error.rfind("line ", 0) != 0) {
        std::abort();
    }
    return 0;
}

// Key scripts are files a user writes: any bytes must parse to events or to a
// message, never to a crash, and every event must be a known key at a sane time.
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
        for (const pc::KeyEvent& e : events)
            if (!e.key || !e.key->name || e.time > 10'000'001ull * 1'000'000'000ull) std::abort();
    } else if (error.rfind("line ", 0) != 0) {
        std::abort();
    }
    return 0;
}

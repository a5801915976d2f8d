// Any text as a stored integer array. The reader never crashes; it gives
// either entries and no log line, or an empty array with exactly one line
// naming the key (an absent key: nothing); the stored text is left as it
// was; and whatever it reads, written back and read again, is the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs_file/memory_prefs.hpp"
#include "fuzz_check.hpp"
#include "game/progress/int_array_store.hpp"
#include "platform/log.hpp"

namespace {

class CountingLog final : public ga::Log {
public:
    void error(std::string_view line) override {
        ++lines;
        named_key = line.find("\"Arr\"") != std::string_view::npos;
    }
    int lines = 0;
    bool named_key = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ga::MemoryPrefs prefs;
    prefs.set_string("Arr", text);
    CountingLog log;
    const std::vector<std::int32_t> values = ga::read_int_array(prefs, log, "Arr");
    FUZZ_CHECK(prefs.get_string("Arr") == text, "reading changed the stored text");
    if (log.lines > 0) {
        FUZZ_CHECK(log.lines == 1, "more than one line for one read");
        FUZZ_CHECK(log.named_key, "the line does not name the key");
        FUZZ_CHECK(values.empty(), "entries read from a value that was reported as damaged");
    }

    ga::write_int_array(prefs, "Copy", values);
    CountingLog copy_log;
    FUZZ_CHECK(ga::read_int_array(prefs, copy_log, "Copy") == values, "a written array reads back differently");
    FUZZ_CHECK(copy_log.lines == 0, "an array the game wrote reads as damaged");
    FUZZ_CHECK(prefs.get_string("Copy").size() == (1 + 4 * values.size() + 2) / 3 * 4,
               "the text form has the wrong length");

    CountingLog absent_log;
    FUZZ_CHECK(ga::read_int_array(prefs, absent_log, "Absent").empty() && absent_log.lines == 0,
               "an absent key is not a quiet empty array");
    return 0;
}

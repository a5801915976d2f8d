/*
 * Logs the store file's contents whenever the store's count of file replacements has moved since
 * the last look. open() writes the starting state, then frame_ended() must be called once per
 * frame and closed() at the end.
 */
#include "app/store_trace.hpp"

#include <cstring>
#include <iterator>
#include <vector>

#include "engine/prefs_file/file_prefs_store.hpp"
#include "platform/maths.hpp"

namespace ga {

std::unique_ptr<StoreTrace> StoreTrace::open(const std::filesystem::path& file, const FilePrefsStore& store,
                                             std::string& error) {
    std::ofstream out(file, std::ios::trunc);
    if (!out) {
        error = "cannot write the store trace " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<StoreTrace> trace(new StoreTrace(std::move(out), store));
    // Taken before the first line, so replacements made earlier are not reported as a change.
    trace->replacements_seen_ = store.file_replacements();
    trace->write_state("0");
    return trace;
}

void StoreTrace::frame_ended() {
    ++frames_;
    if (store_.file_replacements() == replacements_seen_) return;
    replacements_seen_ = store_.file_replacements();
    write_state(std::to_string(frames_));
}

void StoreTrace::closed() {
    if (store_.file_replacements() == replacements_seen_) return;
    replacements_seen_ = store_.file_replacements();
    write_state("end");
}

void StoreTrace::write_state(const std::string& label) {
    // Read back from disk, so the line shows what a killed run would leave.
    std::ifstream in(store_.file_path(), std::ios::binary);
    std::string state = "absent";
    if (in) {
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        state = base64_encode(bytes);
    }
    out_ << label << ' ' << state << '\n' << std::flush;
}

}  // namespace ga

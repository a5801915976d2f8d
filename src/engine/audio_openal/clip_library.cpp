/*
 * Turns parsed descriptions into finished clips, each entry going from pending through working to
 * ready, or straight from pending to ready when update() steps it. Construction fills the entries
 * and their name index before any thread starts, and neither changes afterwards, so lookups by
 * name take no lock. Entry states, jobs and the queue are then guarded by one mutex. The worker,
 * get() and wait_all() synthesise through make_ready(), which lets go of that mutex meanwhile;
 * update() keeps it for its whole slice.
 */
#include "engine/audio_openal/clip_library.hpp"

#include "engine/audio_openal/description_parser.hpp"
#include "engine/audio_openal/synthesiser.hpp"

#include <algorithm>
#include <system_error>

namespace ga::audio {
namespace {

std::vector<std::filesystem::path> description_files(const std::filesystem::path& folder, std::string& error) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) {
        error = folder.string() + ": cannot read the clip folder (" + ec.message() + ")";
        return files;
    }
    for (const auto& item : it) {
        if (item.path().extension() == ".json") {
            files.push_back(item.path());
        }
    }
    // Directory order is unspecified; sorting makes clips and error lines come out in the same
    // order on every run.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<ClipDescription> load_folder(const std::filesystem::path& folder, Log& log,
                                         std::vector<std::string>& errors) {
    std::vector<ClipDescription> descriptions;
    std::string folder_error;
    for (const auto& file : description_files(folder, folder_error)) {
        DescriptionResult result = load_description(file);
        if (result) {
            descriptions.push_back(std::move(*result.description));
        } else {
            errors.push_back(std::move(result.error));
        }
    }
    if (!folder_error.empty()) {
        errors.push_back(std::move(folder_error));
    }
    for (const std::string& error : errors) {
        log.error("audio: " + error);
    }
    return descriptions;
}

}  // namespace

ClipLibrary::ClipLibrary(const std::filesystem::path& folder, Log& log, Synthesis when) {
    for (ClipDescription& description : load_folder(folder, log, errors_)) {
        add(std::move(description));
    }
    start(when);
}

ClipLibrary::ClipLibrary(std::vector<ClipDescription> descriptions, Synthesis when) {
    for (ClipDescription& description : descriptions) {
        add(std::move(description));
    }
    start(when);
}

void ClipLibrary::add(ClipDescription description) {
    // The index is taken before the entry is pushed, so it names the slot the entry lands in: with
    // 3 entries stored, the new one gets 3. A repeated name fails to insert and nothing is pushed.
    if (index_.emplace(description.name, entries_.size()).second) {
        // The clip is handed out before its samples: everything but them is set now.
        ClipData clip;
        clip.name = description.name;
        clip.sample_rate = description.sample_rate;
        clip.frames = description.frame_count();
        entries_.push_back(
            std::make_unique<Entry>(Entry{std::move(description), std::move(clip), State::pending, nullptr}));
    }
}

ClipLibrary::~ClipLibrary() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // Joined with the mutex free: the worker must take it again to store its clip, so holding it
    // here would deadlock.
    if (worker_.joinable()) {
        worker_.join();
    }
}

void ClipLibrary::start(Synthesis when) {
    if (when == Synthesis::on_demand || entries_.empty()) {
        return;
    }
    // Synthesis cost follows the number of frames, so this readies the most
    // clips soonest.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        queue_.push_back(i);
    }
    // Half a second of effect at 44100 Hz is 22050 frames and goes before 8 bars of 4 beats at 120
    // bpm, which are 16 s or 705600 frames. Equal lengths keep their loading order.
    std::stable_sort(queue_.begin(), queue_.end(), [this](std::size_t a, std::size_t b) {
        return entries_[a]->description.frame_count() < entries_[b]->description.frame_count();
    });
    if (when == Synthesis::per_frame) {
        per_frame_ = true;
        return;
    }
    worker_ = std::thread([this] { run_worker(); });
}

void ClipLibrary::update() {
    if (!per_frame_) {
        return;
    }
    const auto until = std::chrono::steady_clock::now() + kSliceBudget;
    std::lock_guard lock(mutex_);
    do {
        // One fetched with get() meanwhile is done already.
        while (!queue_.empty() && entries_[queue_.front()]->state != State::pending) {
            queue_.erase(queue_.begin());
        }
        if (queue_.empty()) {
            return;
        }
        // Looked up afresh for each step. An unfinished entry stays pending and keeps its job, so
        // another clip can be put ahead of it, or get() can take the job over.
        Entry& entry = *entries_[queue_.front()];
        if (!entry.job) {
            entry.job = std::make_unique<SynthesisJob>(entry.description);
        }
        entry.job->step();
        if (entry.job->done()) {
            entry.clip.samples = std::move(entry.job->take().samples);
            entry.job.reset();
            entry.state = State::ready;
            queue_.erase(queue_.begin());
            changed_.notify_all();
        }
    } while (std::chrono::steady_clock::now() < until);
}

const ClipLibrary::Entry* ClipLibrary::entry_of(std::string_view name) const {
    const auto found = index_.find(name);
    return found == index_.end() ? nullptr : entries_[found->second].get();
}

ClipLibrary::Entry* ClipLibrary::entry_of(std::string_view name) {
    const auto found = index_.find(name);
    return found == index_.end() ? nullptr : entries_[found->second].get();
}

bool ClipLibrary::contains(std::string_view name) const { return entry_of(name) != nullptr; }

// The clip may still lack its samples; they may be read once is_ready() says so.
const ClipData* ClipLibrary::find(std::string_view name) const {
    const Entry* found = entry_of(name);
    return found == nullptr ? nullptr : &found->clip;
}

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(index_.size());
    for (const auto& [name, index] : index_) {
        out.push_back(name);
    }
    return out;
}

std::optional<float> ClipLibrary::length_seconds(std::string_view name) const {
    const Entry* found = entry_of(name);
    if (found == nullptr) {
        return std::nullopt;
    }
    return found->description.length_seconds();
}

const ClipDescription* ClipLibrary::description(std::string_view name) const {
    const Entry* found = entry_of(name);
    return found == nullptr ? nullptr : &found->description;
}

bool ClipLibrary::is_ready(std::string_view name) const {
    const Entry* found = entry_of(name);
    if (found == nullptr) {
        return false;
    }
    std::lock_guard lock(mutex_);
    return found->state == State::ready;
}

void ClipLibrary::make_ready(Entry& entry, std::unique_lock<std::mutex>& lock) {
    if (entry.state == State::pending) {
        // Claims the clip before the lock goes, so a second caller finds it working and waits
        // below instead of synthesising it twice.
        entry.state = State::working;
        // A job begun a slice at a time is finished rather than started over.
        std::unique_ptr<SynthesisJob> job = std::move(entry.job);
        lock.unlock();
        ClipData clip = job ? job->take() : synthesise(entry.description);
        lock.lock();
        // Only the samples: readers may be looking at the rest of the clip.
        entry.clip.samples = std::move(clip.samples);
        entry.state = State::ready;
        changed_.notify_all();
        return;
    }
    // Returns at once if the clip is ready. changed_ is signalled for every clip, so a wake-up may
    // concern another one and the state is checked again.
    changed_.wait(lock, [&] { return entry.state == State::ready; });
}

const ClipData* ClipLibrary::get(std::string_view name) {
    Entry* found = entry_of(name);
    if (found == nullptr) {
        return nullptr;
    }
    // The clip's place in the queue is left alone; the worker and update() skip entries that are
    // no longer pending.
    std::unique_lock lock(mutex_);
    make_ready(*found, lock);
    return &found->clip;
}

void ClipLibrary::prefer(std::string_view name) {
    const auto found = index_.find(name);
    if (found == index_.end()) {
        return;
    }
    std::lock_guard lock(mutex_);
    const auto at = std::find(queue_.begin(), queue_.end(), found->second);
    if (at != queue_.end()) {
        // Moves one index to the front and keeps the others in order: preferring 2 in 4, 7, 2, 9
        // gives 2, 4, 7, 9.
        std::rotate(queue_.begin(), at, at + 1);
    }
}

void ClipLibrary::wait_all() {
    std::unique_lock lock(mutex_);
    // Shares the work with the worker: clips still pending are synthesised on this thread, those
    // in progress are waited for.
    for (const auto& entry : entries_) {
        make_ready(*entry, lock);
    }
}

void ClipLibrary::run_worker() {
    std::unique_lock lock(mutex_);
    while (!stopping_ && !queue_.empty()) {
        Entry& entry = *entries_[queue_.front()];
        // Removed before the lock can go: prefer() may reorder the queue meanwhile, and erasing
        // the front afterwards could drop a different clip.
        queue_.erase(queue_.begin());
        // A clip someone else is synthesising (get() on another thread) is
        // theirs to finish; the worker moves on rather than waiting.
        if (entry.state == State::pending) {
            make_ready(entry, lock);
        }
    }
}

}  // namespace ga::audio

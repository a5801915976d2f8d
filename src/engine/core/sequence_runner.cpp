#include "engine/core/sequence_runner.hpp"

#include <algorithm>

namespace ga {

namespace {
// Frame times are summed in double precision; a wait that ends exactly on a
// frame must not slip to the next one through rounding of that sum.
constexpr double kWaitSlack = 1e-7;
}  // namespace

void SequenceRunner::start(Component& owner, Sequence&& sequence) {
    Sequence::Handle h = sequence.release();
    if (!h) return;
    h.promise().clock = &clock_;
    entries_.push_back(Entry{h, &owner});
    ++depth_;
    step(entries_.size() - 1);
    --depth_;
    if (depth_ == 0) compact();
}

bool SequenceRunner::due(const Sequence::promise_type& p) const {
    if (clock_.frame <= p.yielded_in_frame) return false;  // never in the frame it yielded
    switch (p.wait) {
        case Sequence::promise_type::Wait::none:
        case Sequence::promise_type::Wait::next_frame: return true;
        case Sequence::promise_type::Wait::seconds: return clock_.time + kWaitSlack >= p.wake_at;
    }
    return true;
}

void SequenceRunner::step(std::size_t i) {
    Sequence::Handle h = entries_[i].handle;
    entries_[i].executing = true;
    h.promise().wait = Sequence::promise_type::Wait::none;
    h.resume();
    // The vector may have grown while the step ran: index again.
    Entry& e = entries_[i];
    e.executing = false;
    if (h.done() || e.stopped) {
        h.destroy();
        e.handle = {};
        e.stopped = true;
    }
}

void SequenceRunner::resume_due() {
    ++depth_;
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (entries_[i].stopped || !entries_[i].handle) continue;
        if (!due(entries_[i].handle.promise())) continue;
        step(i);
    }
    --depth_;
    if (depth_ == 0) compact();
}

void SequenceRunner::stop_owned_by(const Component& owner) {
    for (Entry& e : entries_) {
        if (e.owner != &owner || e.stopped) continue;
        e.stopped = true;
        if (!e.executing && e.handle) {
            e.handle.destroy();
            e.handle = {};
        }
    }
    if (depth_ == 0) compact();
}

void SequenceRunner::stop_all() {
    for (Entry& e : entries_) {
        e.stopped = true;
        if (!e.executing && e.handle) {
            e.handle.destroy();
            e.handle = {};
        }
    }
    if (depth_ == 0) compact();
}

std::size_t SequenceRunner::running() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

void SequenceRunner::compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.stopped && !e.handle; });
}

}  // namespace ga

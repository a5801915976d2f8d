// Runs the sequences (coroutines) of one scene. The runner owns every
// coroutine handle and destroys it when the sequence ends or is stopped, so a
// sequence's locals die with it and nothing resumes a handle after its scene.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/frame.hpp"

namespace ga {

class Component;

class SequenceRunner {
public:
    explicit SequenceRunner(const FrameTime& clock) : clock_(clock) {}
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;
    ~SequenceRunner() { stop_all(); }

    // Takes the sequence and runs its first step now.
    void start(Component& owner, Sequence&& sequence);
    // The sequence step of a frame: resumes every sequence whose wait is over.
    // Sequences started during this call wait for a later frame.
    void resume_due();
    // Ends every sequence started by `owner`, for good.
    void stop_owned_by(const Component& owner);
    void stop_all();

    std::size_t running() const;

private:
    struct Entry {
        Sequence::Handle handle;
        const Component* owner;
        bool stopped = false;  // stop requested; destroyed once it is not executing
        bool executing = false;
    };
    // Resumes entry i; destroys it if it ended or was stopped meanwhile.
    void step(std::size_t i);
    bool due(const Sequence::promise_type& p) const;
    void compact();

    const FrameTime& clock_;
    std::vector<Entry> entries_;
    int depth_ = 0;  // nesting of resume_due/start, so compaction waits for the outermost
};

}  // namespace ga

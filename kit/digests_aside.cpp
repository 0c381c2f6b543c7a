/*
 * A writer thread and one hashing thread share sixteen 256 KiB buffers. add copies data into a
 * free buffer and queues each full buffer as a piece step, begin and end queue the file
 * boundaries, and the worker takes steps in order, feeds them to one SHA-256 state and gives each
 * buffer back. The mutex guards the step queue, the free list and closing; the fill position is
 * touched only by the writer. Calls go begin, add any number of times, then end, per file, and
 * finally finish once.
 */
#include "kit/digests_aside.h"

#include <algorithm>
#include <cstring>

namespace qxkit {

namespace {

// Enough buffered for the hashing to fall a few megabytes behind without stopping the writer.
constexpr std::size_t buffer_size = 256 * 1024;
constexpr std::size_t buffer_count = 16;

} // namespace

DigestsAside::DigestsAside()
{
    for (std::size_t i = 0; i < buffer_count; ++i) {
        // Every buffer starts on the free list and lives as long as the object.
        buffers.push_back(std::make_unique<std::uint8_t[]>(buffer_size));
        free_buffers.push_back(i);
    }
    worker = std::thread([this] { work(); });
}

DigestsAside::~DigestsAside()
{
    // After finish the worker is already joined, so there is nothing left to stop.
    if (!worker.joinable())
        return;
    {
        std::lock_guard lock(mutex);
        closing = true;
    }
    steps_waiting.notify_one();
    worker.join();
}

void DigestsAside::begin(const std::string& path)
{
    Step step;
    step.kind = Step::begin_file;
    step.path = path;
    hand_over(std::move(step));
}

void DigestsAside::add(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        if (!has_filling) {
            std::unique_lock lock(mutex);
            // With all sixteen buffers queued, the writer blocks here until the worker has hashed
            // one and freed it.
            buffer_freed.wait(lock, [&] { return !free_buffers.empty(); });
            filling = free_buffers.back();
            free_buffers.pop_back();
            filled = 0;
            has_filling = true;
        }
        // For example, a 600 KiB piece into an empty buffer fills and posts two buffers and leaves
        // 88 KiB waiting for the next add or end.
        const std::size_t take = std::min(size, buffer_size - filled);
        std::memcpy(buffers[filling].get() + filled, bytes, take);
        filled += take;
        bytes += take;
        size -= take;
        if (filled == buffer_size)
            post_filling();
    }
}

void DigestsAside::end()
{
    // The partly filled buffer is queued before the end step, so its bytes count in this file's
    // digest.
    post_filling();
    Step step;
    step.kind = Step::end_file;
    hand_over(std::move(step));
}

KnownDigests DigestsAside::finish()
{
    {
        std::lock_guard lock(mutex);
        closing = true;
    }
    steps_waiting.notify_one();
    worker.join();
    return std::move(digests);
}

void DigestsAside::hand_over(Step step)
{
    {
        std::lock_guard lock(mutex);
        steps.push_back(std::move(step));
    }
    steps_waiting.notify_one();
}

void DigestsAside::post_filling()
{
    // An empty buffer stays with the writer for the next piece instead of being queued.
    if (!has_filling || filled == 0)
        return;
    Step step;
    step.data = {filling, filled};
    has_filling = false;
    hand_over(std::move(step));
}

void DigestsAside::work()
{
    sdlfe::Sha256 state;
    std::string path;
    for (;;) {
        Step step;
        {
            std::unique_lock lock(mutex);
            steps_waiting.wait(lock, [&] { return closing || !steps.empty(); });
            // Closing ends the loop only once the queue is empty, so finish and the destructor
            // still hash every step queued before them.
            if (steps.empty())
                return;
            step = std::move(steps.front());
            steps.pop_front();
        }
        switch (step.kind) {
        case Step::begin_file:
            state = sdlfe::Sha256();
            path = std::move(step.path);
            break;
        case Step::piece:
            state.feed(buffers[step.data.buffer].get(), step.data.size);
            {
                std::lock_guard lock(mutex);
                free_buffers.push_back(step.data.buffer);
            }
            buffer_freed.notify_one();
            break;
        case Step::end_file:
            digests[path] = state.hex_digest();
            break;
        }
    }
}

} // namespace qxkit

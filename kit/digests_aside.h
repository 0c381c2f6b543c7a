// SHA-256 digests of files while they are being written, taken on a thread of its own: the writer
// hands over a copy of each piece it writes, and hashing runs beside the writing instead of after
// it. For one writer thread at a time.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/sha256.h"
#include "kit/file_list.h"

namespace qxkit {

class DigestsAside {
public:
    DigestsAside();
    ~DigestsAside();
    DigestsAside(const DigestsAside&) = delete;
    DigestsAside& operator=(const DigestsAside&) = delete;

    // The next file, by the path its list line will give it; its pieces follow in order.
    void begin(const std::string& path);
    // Copies a piece of the current file; waits while every buffer is still being hashed.
    void add(const void* data, std::size_t size);
    // The current file is complete: its digest is kept under its path (a later file of the same
    // path replaces it).
    void end();
    // Waits for every file handed over and answers their digests. Nothing may be added afterwards.
    KnownDigests finish();

private:
    struct Piece {
        std::size_t buffer = 0; // index into `buffers`
        std::size_t size = 0;
    };
    // One step for the hashing thread, in the order the writer made them.
    struct Step {
        enum Kind { begin_file, piece, end_file } kind = piece;
        std::string path;
        Piece data;
    };

    void hand_over(Step step);
    void post_filling();
    void work();

    std::vector<std::unique_ptr<std::uint8_t[]>> buffers;
    std::vector<std::size_t> free_buffers;
    std::deque<Step> steps;
    bool closing = false;
    std::mutex mutex;
    std::condition_variable steps_waiting;
    std::condition_variable buffer_freed;
    // The buffer the writer is filling, and how much of it is filled.
    std::size_t filling = 0;
    std::size_t filled = 0;
    bool has_filling = false;
    KnownDigests digests; // written by the hashing thread only, read after it has ended
    std::thread worker;
};

} // namespace qxkit

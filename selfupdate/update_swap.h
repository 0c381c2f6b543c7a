// The swaps of an in-place update and their journal. The journal lists every file to swap and the
// name its old copy is set aside under; it is written and flushed before the first swap, so that
// whatever a stop leaves can be carried forward to the new launcher or back to the old one.
#pragma once

#include <string>
#include <vector>

namespace sdlfe::own {

struct SwapEntry {
    std::string relative; // the file, relative to the launcher folder, '/' between parts
    std::string aside;    // where its old copy goes, relative; empty for a file new in this release
};

// Writes the journal whole, flushes it under its name and flushes the launcher folder, so that its
// name is on disk before the first swap counts on it. On failure no journal is left.
[[nodiscard]] bool write_swap_journal(const std::string& folder, const std::vector<SwapEntry>& entries,
                                      std::string& error);
// Removes the ".part" files that a stop may have left: of the journal, of the left-over list and of
// the copies that keep old files aside where the file system has no second names.
void remove_stray_parts(const std::string& folder);
// Whether a journal was read. One that may be there but cannot be read is told apart from none,
// with the reason in `error`: what it names must stay, whatever it names.
enum class JournalRead { none, read, unreadable };
JournalRead read_swap_journal(const std::string& folder, std::vector<SwapEntry>& entries, std::string& error);
// True when surely no journal is there; one whose state cannot be read may be.
bool no_swap_journal(const std::string& folder);

// Makes the folders new files go into, each flushed into its parent, then puts every staged file in
// place, in order, each flushed under its name, and the staging folder it left flushed, before the
// next; a file it finds put in place already by a stopped run is flushed the same way. On failure
// `failure` says which file and why.
bool swap_forward(const std::string& folder, const std::string& staging, const std::vector<SwapEntry>& entries,
                  std::string& failure);

// Puts every old file back, last swap first, keeping new files in the staging folder, each flushed
// under its name with the folder it left as it comes back, and then flushes the files put back and
// the folders they went back into. Answers the files that could not be put back (each logged); when
// that last flush fails, every file of the journal, since none is surely back.
std::vector<std::string> swap_back(const std::string& folder, const std::string& staging,
                                   const std::vector<SwapEntry>& entries);

// After every file is in place: flushes them, the folders they went into and those they left, then
// removes the old copies, lists those still held for the next start, removes the staging folder and
// then the journal. Answers the left-over list's length. When a flush fails nothing is removed, so
// the next start finishes again; the old copies then count among those left. When the list cannot
// be written the journal stays too, so the next start lists them again.
std::size_t finish_swaps(const std::string& folder, const std::string& staging, const std::vector<SwapEntry>& entries);

// After a complete swap back, or at the end of finish_swaps: removes the staging folder and then the
// journal, and flushes the launcher folder (a failure is logged).
void drop_swaps(const std::string& folder, const std::string& staging);

} // namespace sdlfe::own

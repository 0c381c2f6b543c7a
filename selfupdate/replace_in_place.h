// Replacing a portable copy of the launcher in place while it runs: the new release's zip is
// unpacked into a staging folder inside the launcher's folder and flushed, a journal of the planned
// swaps is written and flushed, and the files are swapped in one at a time, the launcher program
// last; the files put in place and their folders are flushed before the old files and the journal
// go.
// Each old file is first kept under a name ending ".update-old" (a second name of it, or a flushed
// copy where the file system has no hard links, as FAT32 and exFAT sticks have not) and the new
// file is renamed over it, so no file is ever missing. A swap that fails rolls every swap back; a
// stop at any moment is finished or rolled back by the next start from the journal. Job thread;
// the next start's clean-up calls finish_interrupted_update on the main thread.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sdlfe::own {

inline constexpr const char* update_journal_name = ".launcher-update-journal.txt";

struct UpdateApplied {
    bool ok = false;
    std::string message; // the player's sentence
    std::string detail;  // after an in-place update: the new launcher program to start
};

// Renames `from` to `to` (replacing a file), trying again for about ten seconds while the file is
// held by another program. False with the system's text of the last error.
[[nodiscard]] bool move_with_retries(const std::string& from, const std::string& to, std::string& error);

// The swap order: the launcher program after every other file, the rest as paths.
bool program_last(const std::filesystem::path& a, const std::filesystem::path& b);

UpdateApplied replace_in_place(const std::string& zip, const std::string& folder);

// Finishes an update that a stop interrupted (the journal is still there): its remaining files are
// swapped in, or, when that fails, every swap is rolled back. Answers false when nothing was to be
// done; logs what it did.
bool finish_interrupted_update(const std::string& folder);

} // namespace sdlfe::own

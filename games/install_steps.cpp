/*
 * Finishing steps for a freshly unpacked copy: settle_portable_note decides whether the copy's
 * portable.txt stays, write_file_list adds a file list to the staging folder when the release
 * brought none, and remove_folder_if_empty clears a download folder left empty.
 */
#include "games/install_steps.h"

#include <system_error>
#include <vector>

#include "common/log_line.h"
#include "common/portable_mode.h"
#include "games/swap_names.h"
#include "games/to_path.h"
#include "kit/file_list.h"
#include "kit/record_names.h"
#include "platform/file_ops.h"
#include "platform/whole_file.h"

namespace fs = std::filesystem;

namespace sdlfe::games {

namespace {
const char* const portable_note = "portable.txt";
}

void settle_portable_note(const std::string& program, const fs::path& target)
{
    // The launcher's own mode decides only when the target has no portable.txt; when it has one,
    // that note counts only if the target's file list names it, which marks it as part of its
    // release.
    bool keep = portable_mode().active;
    std::error_code ec;
    if (fs::exists(target / portable_note, ec)) {
        keep = false;
        std::vector<qxkit::SumLine> lines;
        if (qxkit::read_sums(read_whole_file(target / qxkit::file_list_file), &lines)) {
            for (const qxkit::SumLine& line : lines)
                keep = keep || line.path == portable_note;
        }
    }
    if (!keep) {
        std::string ignored;
        (void)qxkit::fileops::remove(text_of(to_path(program).parent_path() / portable_note), ignored);
    }
}

void write_file_list(const fs::path& staging, const qxkit::KnownDigests* unpacked)
{
    // A list the release brought is kept as it is.
    if (!nothing_at(staging / qxkit::file_list_file))
        return;
    std::string error;
    if (!qxkit::write_manifest(text_of(staging), {{qxkit::staging_marker_file, ""}}, {}, &error, nullptr, unpacked))
        log_linef("games: no file list written: %s", error.c_str());
}

void remove_folder_if_empty(const fs::path& folder)
{
    std::error_code ec;
    if (fs::is_directory(folder, ec) && fs::is_empty(folder, ec) && !ec) {
        std::string ignored;
        (void)qxkit::fileops::remove(text_of(folder), ignored);
    }
}

} // namespace sdlfe::games

#include "games/staging.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "common/ascii.h"
#include "common/split_text.h"
#include "common/utf8.h"
#include "games/removal_advice.h"
#include "games/swap_names.h"
#include "kit/archive_reader.h"
#include "kit/digests_aside.h"
#include "kit/record_names.h"
#include "platform/file_ops.h"
#include "platform/whole_file.h"

namespace sdlfe::games {

namespace {

// Entries are written in pieces of at most this size. Here, writes of a megabyte into the page
// cache were at times several times slower than the same bytes written 64 KiB at a time (large
// writes get large page-cache pieces, which need contiguous memory), and made the unpack's time
// swing from run to run.
constexpr std::size_t write_piece = 65536;

bool ends_in_zip(const std::string& zip, std::string& name)
{
    std::size_t cut = zip.find_last_of("/\\");
    name = cut == std::string::npos ? zip : zip.substr(cut + 1);
    std::string lower = sdlfe::lower_ascii(name);
    return lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".zip") == 0;
}

// A name that would reach outside the staging folder: an absolute path, a drive letter or stream
// name, or a "." or ".." part.
bool leaves_folder(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name.find(':') != std::string::npos)
        return true;
    for (std::string_view part : split_at(name, '/'))
        if (part == "." || part == "..")
            return true;
    return false;
}

struct Wrapper {
    std::string name;
    bool all_in_one = true;
};

// The first pass reads the entry headers only and decides whether one top folder wraps everything.
bool find_wrapper(const std::string& zip, Wrapper& wrapper, std::string& error)
{
    qxkit::ArchiveReader reader;
    if (!reader.open(zip)) {
        error = "the zip could not be opened (" + reader.error + ")";
        return false;
    }
    qxkit::ArchiveReader::Entry entry;
    bool seen = false;
    while (reader.next(&entry)) {
        std::size_t slash = entry.path.find('/');
        std::string top = entry.path.substr(0, slash);
        bool has_rest = slash != std::string::npos && slash + 1 < entry.path.size();
        if (!seen)
            wrapper.name = top;
        seen = true;
        wrapper.all_in_one = wrapper.all_in_one && top == wrapper.name && (has_rest || entry.folder);
    }
    if (!reader.error.empty()) {
        error = "the zip could not be read (" + reader.error + ")";
        return false;
    }
    if (!seen) {
        error = "the zip is empty";
        return false;
    }
    return true;
}

// Whether something, or something that cannot be looked at, is at the path already.
bool taken(const std::filesystem::path& path)
{
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

// Writes one entry's data to its file straight from the reader's memory, feeding each piece to
// `digest` when it is given. A failed write or close names the entry and the cause.
bool unpack_file(qxkit::ArchiveReader& reader, const qxkit::ArchiveReader::Entry& entry,
                 const std::filesystem::path& target, qxkit::DigestsAside* digest, std::string& error)
{
    std::string ignored;
    (void)qxkit::fileops::create_folder(target.parent_path().string(), ignored);
    qxkit::fileops::Writer file;
    std::string cause;
    // Only the execute bits are taken from the archive: a game's program must stay runnable, and
    // set-user-id bits or other users' write rights never come from a download.
    if (!file.open(target.string(), cause, 0666 | (entry.mode & 0111))) {
        error = "could not write " + target.string() + " (" + cause + ")";
        return false;
    }
    std::int64_t got = 0;
    const void* block = nullptr;
    bool written = true;
    while (written && (got = reader.read_block(&block)) > 0) {
        const char* bytes = static_cast<const char*>(block);
        const std::size_t size = static_cast<std::size_t>(got);
        for (std::size_t at = 0; at < size && written; at += write_piece)
            written = file.write(bytes + at, std::min(write_piece, size - at), cause);
        if (written && digest != nullptr)
            digest->add(bytes, size);
    }
    if (got == 0 && written && file.close(cause))
        return true;
    error = "could not unpack " + entry.path;
    if (!reader.error.empty())
        error += " (" + reader.error + ")";
    else if (!cause.empty())
        error += " (" + cause + ")";
    return false;
}

} // namespace

bool clear_marked_folder(const std::filesystem::path& folder, const std::string& marker, std::string& error)
{
    // Only a folder that is not there is cleared already: one whose state cannot be read may still
    // hold an earlier try's files, which the next step would take for its own.
    std::string cause;
    const qxkit::fileops::Found found = qxkit::fileops::look(folder.string(), cause);
    if (found == qxkit::fileops::Found::nothing)
        return true;
    if (found == qxkit::fileops::Found::unknown) {
        error = folder.string() + " cannot be read (" + cause + ")";
        return false;
    }
    // Besides its own mark, a folder asked for by another mark is the launcher's when it carries the
    // deletion mark: a removal of it that could not finish.
    bool marked = false;
    bool being_deleted = false;
    if (found == qxkit::fileops::Found::folder) {
        auto carries = [&](const std::string& mark, bool& there) {
            const qxkit::fileops::Found seen = qxkit::fileops::look((folder / mark).string(), cause);
            there = seen != qxkit::fileops::Found::nothing;
            if (seen == qxkit::fileops::Found::unknown)
                error = (folder / mark).string() + " cannot be read (" + cause + ")";
            return seen != qxkit::fileops::Found::unknown;
        };
        if (!carries(marker, marked) ||
            (marker != qxkit::staging_marker_file && !carries(qxkit::staging_marker_file, being_deleted)))
            return false;
        marked = marked || being_deleted;
        // A stop between making a staging folder and writing its mark leaves it empty and unmarked;
        // it holds nothing of anyone's, and keeping it would block every later install.
        std::error_code empty_ec;
        if (!marked && std::filesystem::is_empty(folder, empty_ec) && !empty_ec) {
            if (qxkit::fileops::remove(folder.string(), cause))
                return true;
        }
    }
    if (!marked) {
        error = folder.string() + " is in the way and is not the launcher's: move it and try again";
        return false;
    }
    // The marks go last, so a clearing that stops half-way leaves a folder that is still known to be
    // the launcher's and is cleared by the next try.
    std::filesystem::path stayed;
    if (remove_folder_mark_last(folder, marker, cause, &stayed))
        return true;
    if (being_deleted)
        error = "the earlier removal of " + folder.string() + " could not finish: " + stayed.string() +
                " could not go (" + cause + "): " + removal_advice(cause);
    else
        error = "an earlier try's " + folder.string() + " could not be removed (" + cause + ")";
    return false;
}

bool unpack_zip(const std::string& zip, const std::filesystem::path& folder, const UnpackProgress& progress,
                std::string& error, qxkit::KnownDigests* digests)
{
    if (digests != nullptr)
        digests->clear();
    std::string ignored;
    (void)qxkit::fileops::create_folder(folder.string(), ignored);
    if (!write_text_file(folder / qxkit::staging_marker_file, staging_marker_text)) {
        error = "could not write in " + folder.string();
        return false;
    }
    std::string file_name;
    if (!ends_in_zip(zip, file_name)) {
        error = "the launcher installs a game's .zip on Windows (not its Setup): " + file_name;
        return false;
    }
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(zip, ec);
    double denominator = ec ? 18446744073709551616.0 : size == 0 ? 1.0 : static_cast<double>(size);

    Wrapper wrapper;
    if (!find_wrapper(zip, wrapper, error))
        return false;

    qxkit::ArchiveReader reader;
    if (!reader.open(zip)) {
        error = "the zip could not be opened (" + reader.error + ")";
        return false;
    }
    // The files' digests are taken beside the unpacking, from the bytes as they are written.
    std::optional<qxkit::DigestsAside> aside;
    if (digests != nullptr)
        aside.emplace();
    qxkit::ArchiveReader::Entry entry;
    while (reader.next(&entry)) {
        if (entry.special)
            continue;
        // A name the reader could not decode, or one in some other code page, would be dropped or
        // become a file no later step can name; the release would be installed incomplete.
        if (entry.path.empty() || !sdlfe::is_valid_utf8(entry.path)) {
            error = "the zip holds a file whose name cannot be read: not installed";
            return false;
        }
        std::string name;
        if (!wrapper.all_in_one)
            name = entry.path;
        else if (entry.path.size() > wrapper.name.size() + 1)
            name = entry.path.substr(wrapper.name.size() + 1);
        while (!name.empty() && name.back() == '/')
            name.pop_back();
        if (name.empty())
            continue;
        if (leaves_folder(name)) {
            error = "the zip names a file outside its folder (" + entry.path + "): not installed";
            return false;
        }
        std::filesystem::path target = folder / name;
        if (entry.folder) {
            (void)qxkit::fileops::create_folder(target.string(), ignored);
            continue;
        }
        // A second entry for a file written already (the same name, or one the file system takes for
        // it) would leave a digest of replaced bytes behind: the list then reads every file itself.
        if (aside && taken(target))
            aside.reset();
        if (aside)
            aside->begin(std::filesystem::path(name).lexically_normal().generic_string());
        if (!unpack_file(reader, entry, target, aside ? &*aside : nullptr, error))
            return false;
        if (aside)
            aside->end();
        if (progress && !progress(static_cast<double>(reader.bytes_read()) / denominator, "Unpacking")) {
            error = "canceled";
            return false;
        }
    }
    if (!reader.error.empty()) {
        error = "the zip could not be read (" + reader.error + ")";
        return false;
    }
    if (aside)
        *digests = aside->finish();
    return true;
}

bool unpack_zip_into(const std::string& zip, const std::string& folder, std::string& error)
{
    if (!clear_marked_folder(folder, qxkit::staging_marker_file, error))
        return false;
    return unpack_zip(zip, folder, UnpackProgress(), error);
}

bool clear_staging_folder(const std::string& folder)
{
    std::string reason;
    return clear_marked_folder(folder, qxkit::staging_marker_file, reason);
}

} // namespace sdlfe::games

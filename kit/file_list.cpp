/*
 * Builds and reads the folder's digest list. write_manifest collects every regular file below the
 * folder and sorts the relative paths. DigestsAhead hashes them on worker threads while
 * write_manifest's own loop walks the sorted paths, applies the leave-out rules, takes each digest
 * in turn and builds the list text; that text goes to the part file, which a rename then puts in
 * place. read_sums checks a list's text and splits it into SumLines, and list_own_files looks in
 * one folder for the first entry that is not a launcher record.
 */
#include "kit/file_list.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "common/sha256.h"
#include "common/split_text.h"
#include "kit/folder_paths.h"
#include "kit/record_names.h"
#include "platform/file_ops.h"

namespace qxkit {

namespace fs = std::filesystem;

namespace {

// The length of a SHA-256 digest written as hex text.
constexpr std::size_t digest_size = 64;

bool is_hex(char byte)
{
    return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F');
}

// The relative paths of the regular files below the folder, links not followed. The walk never
// enters a linked folder, so a file's path below `folder` is already its real place there: each
// path is cut from the walk's own text and nothing is resolved per file.
bool collect(const std::string& folder, std::vector<std::string>& paths, std::string& error)
{
    // The walk names a file as `folder / relative`, so that text before "x" is every path's start.
    fs::path::string_type prefix = (fs::path(folder) / "x").native();
    // Dropping the "x" leaves the folder with its separator: folder "/g" gives "/g/", and a walked
    // "/g/a/b.bin" then yields "a/b.bin".
    prefix.pop_back();
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code entry_ec;
        // An entry whose type cannot be read is skipped rather than failing the whole walk.
        if (it->is_symlink(entry_ec) || !it->is_regular_file(entry_ec) || entry_ec)
            continue;
        const fs::path::string_type& full = it->path().native();
        // A path that does not start with the prefix falls back to the lexical relative form.
        fs::path relative_path = full.compare(0, prefix.size(), prefix) == 0 ? fs::path(full.substr(prefix.size()))
                                                                             : it->path().lexically_relative(folder);
        std::string relative = path_text_or(relative_path.generic_string(), "");
        // The list file and its part file are never listed themselves, and a path whose text comes
        // back empty is skipped.
        if (relative.empty() || relative == file_list_file || relative == file_list_part_file)
            continue;
        paths.push_back(relative);
    }
    // Only a failure of the walk itself fails the listing; it ends the loop and is reported
    // together with the folder.
    if (ec) {
        error = "Could not list " + folder + ": " + ec.message();
        return false;
    }
    return true;
}

// Hashes the listed files ahead of the ordered pass on a few threads; files whose digest is known
// already are not read. The ordered pass still sees each file's digest in turn, so progress and
// cancelling work file by file.
class DigestsAhead {
public:
    DigestsAhead(const std::string& folder, const std::vector<std::string>& paths, const KnownDigests* known)
        : folder(folder), paths(paths), digests(paths.size()), ready(paths.size(), 0)
    {
        // Files with a known digest are ready at once. Only the rest go to the workers, in sorted
        // order, so the workers read ahead of the loop that takes the digests.
        for (std::size_t i = 0; i < paths.size(); ++i) {
            if (known != nullptr) {
                if (auto found = known->find(paths[i]); found != known->end()) {
                    digests[i] = found->second;
                    ready[i] = 1;
                    continue;
                }
            }
            unread.push_back(i);
        }
        // Starts between one and four threads, never more than there are files to read; with
        // nothing to read, no thread starts.
        unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
        count = std::min<unsigned>(count, static_cast<unsigned>(unread.size()));
        for (unsigned i = 0; i < count; ++i)
            workers.emplace_back([this] { work(); });
    }

    ~DigestsAhead()
    {
        // Workers check stop only before their next file, so a write_manifest that returns early
        // still waits for the files being read at that moment.
        stop = true;
        for (std::thread& worker : workers)
            worker.join();
    }

    DigestsAhead(const DigestsAhead&) = delete;
    DigestsAhead& operator=(const DigestsAhead&) = delete;

    // The digest of paths[i] (empty when the file could not be read), once it is done.
    std::string take(std::size_t i)
    {
        std::unique_lock lock(mutex);
        // Each index is taken once, because the digest is moved out.
        done.wait(lock, [&] { return ready[i] != 0; });
        return std::move(digests[i]);
    }

private:
    void work()
    {
        for (;;) {
            // The atomic counter hands every unread index to exactly one worker.
            std::size_t next_unread = next++;
            if (next_unread >= unread.size() || stop)
                return;
            const std::size_t i = unread[next_unread];
            std::string digest = sdlfe::sha256_file((fs::path(folder) / paths[i]).string());
            {
                std::lock_guard lock(mutex);
                digests[i] = std::move(digest);
                ready[i] = 1;
            }
            done.notify_all();
        }
    }

    const std::string& folder;
    const std::vector<std::string>& paths;
    std::vector<std::string> digests;
    std::vector<char> ready;
    std::vector<std::size_t> unread; // indices of the paths to read, in order
    std::mutex mutex;
    std::condition_variable done;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
};

} // namespace

bool write_manifest(const std::string& folder, const std::vector<LeaveOut>& rules, const ListProgress& progress,
                    std::string* error, bool* canceled, const KnownDigests* known)
{
    error->clear();
    if (canceled != nullptr)
        *canceled = false;
    std::vector<std::string> paths;
    if (!collect(folder, paths, *error))
        return false;
    // std::string ordering compares bytes as unsigned char, which gives the byte-for-byte order
    // the list keeps.
    std::sort(paths.begin(), paths.end());

    std::string text;
    int hashed = 0;
    const int total = static_cast<int>(paths.size());
    DigestsAhead ahead(folder, paths, known);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& relative = paths[i];
        std::string digest;
        bool taken = false;
        // The rules may need the digest to decide, and the list line needs it afterwards. This
        // lambda takes it from ahead only once, since take moves it out.
        auto digest_once = [&] {
            if (!taken) {
                digest = ahead.take(i);
                taken = true;
            }
            return digest;
        };
        // The rules see only the last part of the path; npos + 1 wraps to 0, so a path without '/'
        // is its own name.
        const std::string name = relative.substr(relative.find_last_of('/') + 1);
        if (leave_out_matches(rules, name, digest_once))
            continue;
        if (digest_once().empty()) {
            *error = "Could not read " + relative;
            return false;
        }
        text += digest + "  " + relative + "\n";
        // hashed counts only listed files while total counts every collected one, so with files
        // left out the last report can stay below total.
        ++hashed;
        if (progress && !progress(hashed, total, relative)) {
            if (canceled != nullptr)
                *canceled = true;
            *error = "cancelled";
            return false;
        }
    }

    const std::string list = (fs::path(folder) / file_list_file).string();
    const std::string part = (fs::path(folder) / file_list_part_file).string();
    fileops::Writer out;
    std::string cause;
    std::string ignored;
    // Writing to the part file first keeps the old list intact until the rename; any failure
    // removes the part file.
    if (!out.open(part, cause) || !out.write(text.data(), text.size(), cause) || !out.close(cause, true)) {
        out.discard();
        (void)fileops::remove(part, ignored);
        *error = "Could not write " + list;
        return false;
    }
    if (!fileops::rename(part, list, cause)) {
        (void)fileops::remove(part, ignored);
        *error = "Could not write " + list;
        return false;
    }
    return true;
}

bool read_sums(const std::string& text, std::vector<SumLine>* lines)
{
    lines->clear();
    for (const std::string_view piece : sdlfe::text_lines(text)) {
        if (piece.empty())
            continue;
        const std::string line(piece);
        // A line needs at least 67 bytes: 64 hex digits, a space, a space or '*', and a path of
        // one byte or more.
        bool well_formed = line.size() >= digest_size + 3 && line[digest_size] == ' ' &&
                           (line[digest_size + 1] == ' ' || line[digest_size + 1] == '*') &&
                           std::all_of(line.begin(), line.begin() + digest_size, is_hex) &&
                           is_clean_relative_path(line.substr(digest_size + 2));
        if (!well_formed) {
            // One bad line rejects the whole text, so no partial list is ever returned.
            lines->clear();
            return false;
        }
        SumLine sum{line.substr(0, digest_size), line.substr(digest_size + 2)};
        // Upper-case hex is lowered so that digests compare as text.
        for (char& byte : sum.sha256)
            if (byte >= 'A' && byte <= 'F')
                byte = static_cast<char>(byte - 'A' + 'a');
        lines->push_back(sum);
    }
    return true;
}

std::string list_own_files(const std::string& folder, const std::string& except, const std::vector<std::string>& skip,
                           bool* unreadable)
{
    if (unreadable != nullptr)
        *unreadable = false;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = path_text_or(it->path().filename(), "");
        // A name that cannot be represented comes back as a non-empty text, so the folder still
        // counts as holding a foreign entry.
        if (name.empty())
            return "(a name outside this program's code page)";
        // The size check keeps "qxkit-" and ".txt" from overlapping; "qxkit-.txt", at 10 bytes, is
        // the shortest name skipped this way.
        if (name == ".DS_Store" || name == install_record_file || name == games_folder_record_file ||
            name == game_folder_record_file ||
            (name.rfind("qxkit-", 0) == 0 && name.size() >= 10 && name.compare(name.size() - 4, 4, ".txt") == 0))
            continue;
        if (std::find(skip.begin(), skip.end(), name) != skip.end())
            continue;
        if (except.empty())
            return name;
        std::error_code same_ec;
        // The equivalence check also catches the except file under another name. If the check
        // itself fails, the entry counts as foreign.
        if (name == except || fs::equivalent(it->path(), fs::path(folder) / except, same_ec))
            continue;
        return name;
    }
    // A failed open or step of the listing ends here with an empty name; only unreadable tells it
    // apart from an empty folder.
    if (ec && unreadable != nullptr)
        *unreadable = true;
    return {};
}

} // namespace qxkit

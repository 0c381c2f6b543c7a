/*
 * Manages the launcher's download folder for original game files and the downloads into it.
 * prepare_originals_download checks who owns the folder and writes a marker, fetch_sources tries
 * each catalog source in turn, checking for cancel, overlong data, slowness, size and SHA-256, and
 * clean_originals_download removes the file and, once only the marker is left, the marker and the
 * folder. The marker lets a later prepare accept a folder that is not empty as the launcher's own,
 * so it is removed last, only when no other file remains.
 */
#include "installed/original_downloads.h"

#include <chrono>
#include <filesystem>
#include <limits>
#include <system_error>

#include "common/log_line.h"
#include "common/sha256.h"
#include "games/download_folders.h"
#include "kit/folder_paths.h"
#include "net/download.h"
#include "platform/entry_owner.h"
#include "platform/environment.h"
#include "platform/whole_file.h"

namespace sdlfe::games {

namespace fs = std::filesystem;

namespace {

using qxkit::entry_owner;

// Only the marker's presence is checked later; this text is not read back.
constexpr const char* marker_text = "the launcher's downloads of original game files, removed after each\n";
constexpr const char* getting_label = "Getting the original game files";
constexpr const char* checking_label = "Checking the original game files";

// A marker counts only as a plain file of this user's own: a link in its place is not the launcher's.
bool has_marker(const fs::path& folder)
{
    const fs::path marker = folder / originals_download_marker;
    std::error_code ec;
    // The owner check comes first, because fs::status follows links and would otherwise judge a
    // link's target.
    return entry_owner(marker.string()) == qxkit::EntryOwner::own && fs::is_regular_file(fs::status(marker, ec)) && !ec;
}

bool counts_as_empty(const fs::path& folder)
{
    std::error_code ec;
    // symlink_status keeps a link from counting as empty; a missing path gives an error and so
    // counts as not empty.
    const fs::file_status status = fs::symlink_status(folder, ec);
    if (ec)
        return false;
    // A zero-length plain file counts as empty, as does a folder with no entries.
    if (fs::is_regular_file(status))
        return fs::file_size(folder, ec) == 0 && !ec;
    if (!fs::is_directory(status))
        return false;
    fs::directory_iterator it(folder, ec);
    return !ec && it == fs::directory_iterator();
}

std::uint64_t size_or_max(const std::string& file)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    // An unreadable size becomes the largest value, so it fails the comparison with the catalog's
    // size, and the log shows that number.
    return ec ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(size);
}

void remove_download(const std::string& destination)
{
    remove_quietly(destination);
    // Also removes the same name with ".part" added.
    remove_quietly(destination + ".part");
}

void join_to(std::string& text, const std::string& more) { text += (text.empty() ? "" : "; ") + more; }

} // namespace

std::string originals_download_folder()
{
    std::string folder, reason;
    if (!temporary_folder(originals_download_folder_name, folder, reason))
        return originals_download_folder_name;
    return folder;
}

std::string prepare_originals_download(const std::string& folder)
{
    const std::string refused = folder + " is not the launcher's folder, so nothing was downloaded";
    const qxkit::EntryOwner owner = entry_owner(folder);
    // A link or someone else's entry is refused before anything is written.
    if (owner == qxkit::EntryOwner::link || owner == qxkit::EntryOwner::others)
        return refused;
    if (owner != qxkit::EntryOwner::missing && !has_marker(folder) && !counts_as_empty(folder))
        return refused;
    std::error_code ec;
    // A failure here is not returned: it shows up when the marker cannot be written.
    fs::create_directories(folder, ec);
    if (!write_text_file(fs::path(folder) / originals_download_marker, marker_text))
        return "could not write in " + folder;
    return {};
}

std::string source_host(const std::string& url)
{
    const std::size_t scheme = url.find("://");
    if (url.size() < 3 || scheme == std::string::npos)
        return url.substr(0, url.find('/'));
    const std::size_t start = scheme + 3;
    const std::size_t end = url.find('/', start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string fetch_sources(const std::vector<upgrades::update::CatalogGame::Original>& sources,
                          const std::string& folder, const qxkit::SlowRule& rule, const OriginalsProgress& progress,
                          std::string& path, bool& canceled, std::string& notes)
{
    path.clear();
    canceled = false;
    // Only whether the variable is set counts, not its value; download_file gets the answer.
    const bool allow_file = qxkit::env::get("FL3_GAMES_API").has_value();
    auto report = [&](double fraction, std::uint64_t bytes, const char* label) {
        return !progress || progress(fraction, bytes, label);
    };
    std::string failure;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const upgrades::update::CatalogGame::Original& source = sources[i];
        const std::string destination = qxkit::path_text_or(fs::path(folder) / source.name, "");
        // Only the final entry is LastSource::yes. A switch reads sources[i + 1] below, so the
        // watch must never switch on the last source.
        qxkit::SlowWatch watch(rule, source.size,
                               i + 1 == sources.size() ? qxkit::LastSource::yes : qxkit::LastSource::no);
        const auto start = std::chrono::steady_clock::now();
        bool switched = false;
        std::uint64_t overlong = 0;
        // Checks run in order: the player's cancel, then bytes beyond the catalog's size, then the
        // slow rule on the milliseconds since this source began.
        auto adapter = [&](double fraction, std::uint64_t bytes, bool) {
            if (!report(fraction, bytes, getting_label))
                return false;
            // More bytes than the catalog's size can never check; stopping spares the disk.
            if (bytes > source.size) {
                overlong = bytes;
                return false;
            }
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
            if (watch.check(elapsed, bytes)) {
                switched = true;
                return false;
            }
            return true;
        };
        std::string error;
        bool stopped = false;
        const bool downloaded =
            download_file(source.url, destination, source.size, adapter, error, stopped, allow_file);
        (void)report(0, 0, nullptr);

        // A switch is not a failure: its note goes to `notes`, not to `failure`, and the next
        // source is tried.
        if (switched) {
            const upgrades::update::CatalogGame::Original& next = sources[i + 1];
            const std::string note = source.name + " from " + source_host(source.url) + ": " + watch.reason +
                                     ": trying " + next.name + " from " + source_host(next.url);
            log_linef("original: %s", note.c_str());
            join_to(notes, note);
            remove_download(destination);
            continue;
        }
        // Switches were handled above, so a stop with no overlong count came from the progress
        // answer, that is, a cancel.
        if (stopped && overlong == 0) {
            remove_download(destination);
            canceled = true;
            return "canceled";
        }
        std::string reason;
        // The first reason that applies wins: for a catalog size of 1000 and a file of 998 bytes
        // it is "it is 998 bytes, not 1000", and no hash is computed.
        if (overlong != 0) {
            reason = "it is " + std::to_string(overlong) + " bytes, not " + std::to_string(source.size);
        } else if (!downloaded) {
            reason = error.empty() ? "it could not be downloaded" : error;
        } else if (const std::uint64_t size = size_or_max(destination); size != source.size) {
            reason = "it is " + std::to_string(size) + " bytes, not " + std::to_string(source.size);
        } else {
            // The check is reported at fraction 1 before hashing, so a cancel here still removes
            // the file.
            if (!report(1, 0, checking_label)) {
                remove_download(destination);
                canceled = true;
                return "canceled";
            }
            // The two digest texts are compared as they are, so both must be in the same form.
            if (sha256_file(destination) != source.sha256)
                reason = "it does not match its SHA-256";
        }
        if (reason.empty()) {
            path = destination;
            return {};
        }
        log_linef("original: %s: %s", source.url.c_str(), reason.c_str());
        join_to(failure, reason);
        remove_download(destination);
    }
    // Every failed source's reason is joined with "; "; the text stays empty only when there were
    // no sources at all.
    return failure.empty() ? "no source listed" : failure;
}

void clean_originals_download(const std::string& file, const std::string& folder)
{
    if (!file.empty())
        remove_quietly(file);
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return;
    // Leaves at the first entry other than the marker, so any other file keeps both the folder and
    // its marker.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().filename() != originals_download_marker)
            return;
    // A failed listing keeps the folder as it is.
    if (ec)
        return;
    remove_quietly((fs::path(folder) / originals_download_marker).string());
    // The error is dropped, so the folder stays when something was added after the listing.
    fs::remove(folder, ec);
}

} // namespace sdlfe::games

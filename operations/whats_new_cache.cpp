/*
 * Reads and writes one release-notes cache file per key inside the whats-new folder.
 * whats_new_folder_in gives that folder, read_notes_cache parses a cached file into notes, and
 * write_notes_cache writes to a .part file and then renames it over the old one. An empty folder
 * makes a read report missing and a write fail.
 */
#include "operations/whats_new_cache.h"

#include "platform/file_ops.h"
#include "platform/whole_file.h"

namespace sdlfe {

namespace {

// For example, folder "/w/whats-new" and key "main" give "/w/whats-new/main.json".
std::string cache_path(const std::string& folder, const std::string& key) { return folder + "/" + key + ".json"; }

} // namespace

std::string whats_new_folder_in(const std::string& write_folder)
{
    // Without a write folder the name alone would point into whatever the current folder is.
    if (write_folder.empty())
        return {};
    return write_folder + "/" + whats_new_folder_name;
}

NotesCacheRead read_notes_cache(const std::string& folder, const std::string& key,
                                std::vector<upgrades::update::ReleaseNote>& notes)
{
    std::string text;
    if (folder.empty() || !read_whole_file(cache_path(folder, key), text))
        return NotesCacheRead::missing;
    // The parse may already have put some notes in before it failed, so they are cleared to keep
    // the unreadable result empty.
    if (!upgrades::update::read_release_notes(text, &notes)) {
        notes.clear();
        return NotesCacheRead::unreadable;
    }
    return NotesCacheRead::read;
}

bool write_notes_cache(const std::string& folder, const std::string& key,
                       const std::vector<upgrades::update::ReleaseNote>& notes, std::string& reason)
{
    reason.clear();
    if (folder.empty()) {
        reason = "there is no write folder";
        return false;
    }
    std::string error;
    if (!qxkit::fileops::create_folder(folder, error)) {
        reason = "Could not create " + folder + ": " + error;
        return false;
    }
    const std::string path = cache_path(folder, key);
    // The text goes first to a file beside the target, so readers only ever see the old whole file
    // or the new whole file.
    const std::string part = path + ".part";
    if (!qxkit::fileops::write_file(part, upgrades::update::releases_cache_text(notes), error)) {
        reason = "Could not write " + part + ": " + error;
        return false;
    }
    if (!qxkit::fileops::rename(part, path, error)) {
        reason = "Could not put " + part + " in place: " + error;
        return false;
    }
    return true;
}

} // namespace sdlfe

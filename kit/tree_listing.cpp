/*
 * Lists a folder tree depth first without following links. list_tree refuses a mounted or
 * non-folder start, then list_folder recurses, adding each folder before what it holds and handing
 * each child folder its own place, so mounts are judged against the parent. Errors go into the
 * shared error text. Reaching the entry limit returns false with that text empty, and list_tree
 * then words it.
 */
#include "kit/tree_listing.h"

#include <filesystem>
#include <system_error>

#include "platform/file_ops.h"

namespace qxkit {

namespace fs = std::filesystem;

namespace {

// One listing's limit and outputs, shared by reference across every level of recursion.
struct Listing {
    std::size_t most = 0;
    std::vector<TreeEntry>& entries;
    std::string& error;
};

bool fail(Listing& listing, const std::string& why)
{
    listing.error = why;
    return false;
}

bool list_folder(Listing& listing, const fs::path& folder, const std::string& prefix, const fileops::Place& place)
{
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string full = it->path().string();
        const std::string relative = prefix.empty() ? name : prefix + "/" + name;
        fileops::Place own;
        std::string why;
        // Looked at without following links, giving the place that is compared with the parent's
        // below.
        const fileops::Found found = fileops::place_of(full, fileops::Links::not_followed, own, why);
        if (found == fileops::Found::nothing)
            continue; // gone since the folder was read
        if (found == fileops::Found::unknown)
            return fail(listing, "cannot read " + full + ": " + why);
        // An entry that other_mount judges mounted against its parent's place stops the listing.
        if (fileops::other_mount(own, found == fileops::Found::folder, place))
            return fail(listing, mounted_text(full));
        std::error_code kind_ec;
        const fs::file_status status = fs::symlink_status(it->path(), kind_ec);
        if (kind_ec)
            return fail(listing, "cannot read " + full + ": " + kind_ec.message());
        TreeEntry entry;
        entry.source = full;
        entry.name = relative;
        if (fs::is_directory(status)) {
            entry.kind = TreeEntry::Kind::folder;
        } else if (fs::is_symlink(status)) {
            entry.kind = TreeEntry::Kind::link;
            std::error_code link_ec;
            entry.target = fs::read_symlink(it->path(), link_ec).string();
            if (link_ec)
                return fail(listing, "cannot read " + full + ": " + link_ec.message());
        } else if (fs::is_regular_file(status)) {
            std::error_code size_ec;
            entry.size = fs::file_size(it->path(), size_ec);
            if (size_ec)
                return fail(listing, "cannot read " + full + ": " + size_ec.message());
        } else {
            continue; // a socket, a pipe or a device: nothing a copy can carry
        }
        // The limit is checked before adding, so at most `most` entries are kept; returning
        // without an error text lets list_tree word it.
        if (listing.entries.size() >= listing.most)
            return false;
        const bool folder_entry = entry.kind == TreeEntry::Kind::folder;
        listing.entries.push_back(std::move(entry));
        // The folder is added before its contents are listed, and a failure anywhere below ends
        // every level.
        if (folder_entry && !list_folder(listing, it->path(), relative, own))
            return false;
    }
    // ec may come from opening the folder or from a step of the iteration.
    if (ec)
        return fail(listing, "cannot list " + folder.string() + ": " + ec.message());
    return true;
}

} // namespace

std::string mounted_text(const std::string& path)
{
    return path + ": " + fileops::other_mount_text + "; unmount it or move what it holds";
}

bool list_tree(const std::string& folder, std::size_t most, std::vector<TreeEntry>& entries, std::string& error)
{
    // Cleared first, so after a failure the outputs hold only what was listed before the fault.
    entries.clear();
    error.clear();
    std::string why;
    switch (fileops::mounted_at(folder, why)) {
    case fileops::Mounted::yes:
        error = mounted_text(folder);
        return false;
    case fileops::Mounted::unknown:
        error = "cannot read " + folder + ": " + why;
        return false;
    case fileops::Mounted::no:
        break;
    }
    fileops::Place place;
    // Links are not followed, so a link to a folder at the start is refused.
    if (fileops::place_of(folder, fileops::Links::not_followed, place, why) != fileops::Found::folder) {
        // Without a reason from place_of, the start is reported as not a folder.
        error = why.empty() ? folder + " is not a folder" : "cannot read " + folder + ": " + why;
        return false;
    }
    Listing listing{most, entries, error};
    if (list_folder(listing, folder, "", place))
        return true;
    // Only the entry limit returns false with no error text.
    if (error.empty())
        error = folder + " has too many files";
    return false;
}

} // namespace qxkit

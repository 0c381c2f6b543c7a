/*
 * Builds a map from each relative path under a root to a value describing it: a file's SHA-256, a
 * folder tag or a link's target text. Two trees can then be compared by map equality. read_tree
 * reports the first thing it cannot read, and hash_tree wraps it and ignores the error.
 */
#include "games/tree_digests.h"

#include <system_error>
#include <vector>

#include "common/sha256.h"
#include "games/to_path.h"
#include "kit/tree_listing.h"

namespace fs = std::filesystem;

namespace sdlfe::games {

namespace {

const char* const folder_value = "folder";
const char* const link_prefix = "link:";

bool file_digest(const fs::path& file, std::string& digest, std::string& error)
{
    digest = sdlfe::sha256_file(text_of(file));
    // An empty digest is the only failure signal sha256_file gives here.
    if (digest.empty())
        error = "cannot read " + text_of(file);
    return !digest.empty();
}

} // namespace

bool read_tree(const fs::path& root, TreeDigests& digests, std::string& error)
{
    // The map is cleared first, so a failed read never mixes with an earlier result.
    digests.clear();
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(root, ec);
    if (ec) {
        error = "cannot read " + text_of(root) + ": " + ec.message();
        return false;
    }
    // A root that is a link is recorded by its target and not walked.
    if (fs::is_symlink(status)) {
        const fs::path target = fs::read_symlink(root, ec);
        if (ec) {
            error = "cannot read " + text_of(root) + ": " + ec.message();
            return false;
        }
        digests[""] = link_prefix + target.string();
        return true;
    }
    if (fs::is_regular_file(status))
        return file_digest(root, digests[""], error);
    std::vector<qxkit::TreeEntry> entries;
    if (!qxkit::list_tree(text_of(root), static_cast<std::size_t>(-1), entries, error))
        return false;
    for (const qxkit::TreeEntry& entry : entries) {
        switch (entry.kind) {
        case qxkit::TreeEntry::Kind::folder:
            digests[entry.name] = folder_value;
            break;
        case qxkit::TreeEntry::Kind::link:
            digests[entry.name] = link_prefix + entry.target;
            break;
        case qxkit::TreeEntry::Kind::file:
            // The entry is created before the digest is read, so on failure the map also holds an
            // empty value. The false return marks it as incomplete.
            if (!file_digest(entry.source, digests[entry.name], error))
                return false;
            break;
        }
    }
    return true;
}

TreeDigests hash_tree(const fs::path& root)
{
    TreeDigests digests;
    std::string ignored;
    (void)read_tree(root, digests, ignored);
    return digests;
}

} // namespace sdlfe::games

/*
 * Turns a folder into a map from relative path to a tagged value and back, and prints such a map
 * for messages. A value is "folder", "link:" plus the link's target, or "file:" plus the whole
 * file content.
 */
#include "support/folder_tree.h"

#include <system_error>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace fl3test {

FolderTree folder_tree(const fs::path& root)
{
    FolderTree tree;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Lexically: a link is recorded where it lies, not where it leads.
        std::string relative = it->path().lexically_relative(root).generic_string();
        // The link test comes first, because is_directory follows links and would record a link to
        // a folder as a folder.
        if (it->is_symlink())
            tree[relative] = "link:" + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            tree[relative] = "folder";
        else
            tree[relative] = "file:" + read_file(it->path());
    }
    return tree;
}

void make_folder_tree(const fs::path& root, const FolderTree& tree)
{
    fs::create_directories(root);
    for (const auto& [relative, what] : tree) {
        fs::path path = root / relative;
        // Parents are made for each entry, so a map may list a file without its folder.
        fs::create_directories(path.parent_path());
        // A value without a known tag is written as file content unchanged.
        if (what == "folder")
            fs::create_directories(path);
        else if (what.starts_with("link:"))
            fs::create_symlink(what.substr(5), path);
        else
            write_file(path, what.starts_with("file:") ? what.substr(5) : what);
    }
}

std::string describe(const FolderTree& tree)
{
    std::string text;
    for (const auto& [relative, what] : tree)
        text += "  " + relative + " = " + (what.size() > 40 ? what.substr(0, 40) + "..." : what) + "\n";
    return text.empty() ? "  (nothing)\n" : text;
}

} // namespace fl3test

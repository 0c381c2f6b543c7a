#include "datafolder/repoint.h"

#include <filesystem>

#include "platform/file_ops.h"
#include "platform/read_file.h"

namespace fs = std::filesystem;

namespace qxkit::data_folder {

namespace {

bool is_absolute_text(const std::string& value) { return fs::path(value).is_absolute(); }

} // namespace

std::string normal_text(const std::string& path)
{
    std::string text = fs::path(path).lexically_normal().generic_string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

bool is_within(const std::string& path, const std::string& folder)
{
    std::string a = normal_text(path);
    std::string b = normal_text(folder);
    if (a == b)
        return true;
    if (b.size() < a.size() && a.compare(0, b.size(), b) == 0)
        return a[b.size()] == '/' || b == "/";
    return false;
}

std::string repoint_path(const std::string& value, const std::string& old_folder, const std::string& new_folder)
{
    if (value.empty() || !is_absolute_text(value) || !is_within(value, old_folder))
        return value;
    std::string rest = normal_text(value).substr(normal_text(old_folder).size());
    // Under the root every rest lacks its separator.
    if (!rest.empty() && rest.front() != '/')
        rest.insert(rest.begin(), '/');
    return fs::path(new_folder).generic_string() + rest;
}

bool repoint_file(const std::string& file, const std::vector<PathPair>& pairs)
{
    // A file that is missing has nothing to re-point; one that cannot be read whole is not rewritten.
    qxkit::FileRead read = qxkit::read_file(file);
    if (read.end == qxkit::ReadEnd::missing)
        return true;
    if (read.end != qxkit::ReadEnd::whole)
        return false;
    std::string output;
    bool changed = false;
    bool names_new = false;
    for (std::string_view rest = read.bytes; !rest.empty();) {
        std::string line(qxkit::take_line(rest));
        std::size_t k = line.find('=');
        if (!line.empty() && k != std::string::npos) {
            for (const PathPair& pair : pairs) {
                std::string value = line.substr(k + 1);
                std::string moved = repoint_path(value, pair.old_folder, pair.new_folder);
                if (moved != value) {
                    line = line.substr(0, k + 1) + moved;
                    changed = true;
                }
                names_new = names_new || (is_absolute_text(moved) && is_within(moved, pair.new_folder));
            }
        }
        output += line;
        output += '\n';
    }
    if (!changed && !names_new)
        return true;
    // A linked file is rewritten where it really lies, so the link stays a link.
    std::error_code ec;
    fs::path target = fs::is_symlink(file, ec) ? fs::weakly_canonical(file, ec) : fs::path(file);
    if (ec)
        return false;
    std::string error;
    if (changed)
        return qxkit::fileops::write_file_atomic(target.string(), output, error);
    // Naming the new folder already, it may be an earlier try's rewrite whose flush failed: a caller
    // about to delete the old folder must not count on it until it is on the disk.
    return qxkit::fileops::sync_file(target.string(), error) &&
           qxkit::fileops::sync_folder(target.parent_path().string(), error);
}

} // namespace qxkit::data_folder

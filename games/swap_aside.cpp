#include "games/swap_aside.h"

#include <system_error>

#include "games/folder_names.h"
#include "games/swap_names.h"
#include "games/to_path.h"
#include "kit/record_names.h"
#include "platform/file_ops.h"
#include "platform/whole_file.h"

namespace fs = std::filesystem;

namespace sdlfe::games {

namespace {

bool is_aside_bookkeeping(const std::string& name)
{
    return name == qxkit::staging_marker_file || name == names::moving_in_journal ||
           name == names::moving_in_journal_part;
}

// One name per line; a backslash, a line feed and a carriage return in a name are escaped so that
// every name a file system allows comes back unchanged.
std::string escape_name(const std::string& name)
{
    std::string out;
    for (char c : name) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string unescape_name(const std::string& line)
{
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\' || i + 1 == line.size()) {
            out += line[i];
            continue;
        }
        char next = line[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

bool could_have_moved_in(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name != qxkit::install_record_file && !is_aside_bookkeeping(name) && !is_kept_name(name);
}

const char* const journal_header = "# The names this swap moves into the game's folder, one a line.\n";

} // namespace

bool check_aside_folder(const fs::path& folder, std::string& error)
{
    fs::path old = folder / names::old_folder;
    std::error_code ec;
    fs::file_status status = fs::symlink_status(old, ec);
    if (ec || !fs::exists(status))
        return true;
    bool in_the_way = !fs::is_directory(status);
    if (!in_the_way) {
        fs::directory_iterator it(old, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            if (!is_aside_bookkeeping(it->path().filename().string())) {
                in_the_way = true;
                break;
            }
        }
        in_the_way = in_the_way || static_cast<bool>(ec);
    }
    if (in_the_way) {
        error = text_of(old) + " is in the way";
        return false;
    }
    return true;
}

bool make_aside_folder(const fs::path& folder, std::string& error)
{
    if (!check_aside_folder(folder, error))
        return false;
    fs::path old = folder / names::old_folder;
    std::string ignored;
    (void)qxkit::fileops::remove_tree(text_of(old), ignored);
    (void)qxkit::fileops::create_folder(text_of(old), ignored);
    if (!write_text_file(old / qxkit::staging_marker_file, "")) {
        error = text_of(folder) + " could not be written to";
        return false;
    }
    return true;
}

bool write_moving_in(const fs::path& folder, const std::vector<fs::path>& moving_in, std::string& error)
{
    std::string text = journal_header;
    for (const fs::path& name : moving_in)
        text += escape_name(name.string()) + "\n";
    fs::path old = folder / names::old_folder;
    std::string part = text_of(old / names::moving_in_journal_part);
    qxkit::fileops::Writer writer;
    // Flushed before it is renamed: the journal must be whole before the first entry moves in.
    if (!writer.open(part, error) || !writer.write(text.data(), text.size(), error) || !writer.close(error, true))
        return false;
    return qxkit::fileops::rename(part, text_of(old / names::moving_in_journal), error);
}

std::vector<fs::path> read_moving_in(const fs::path& folder)
{
    std::vector<fs::path> found;
    std::string text = read_whole_file(folder / names::old_folder / names::moving_in_journal);
    std::size_t start = text.find('\n');
    while (start != std::string::npos && start + 1 < text.size()) {
        std::size_t end = text.find('\n', start + 1);
        if (end == std::string::npos)
            break; // a last line without its line feed was cut short: the journal is written whole
        std::string name = unescape_name(text.substr(start + 1, end - start - 1));
        if (could_have_moved_in(name))
            found.emplace_back(name);
        start = end;
    }
    return found;
}

bool put_back_aside(const fs::path& folder, std::string& error)
{
    fs::path old = folder / names::old_folder;
    // What the stopped swap brought in goes first, so that nothing of the new copy blocks an entry
    // coming back. The journal goes only once all of it is gone: before that, every name it lists
    // in the folder is the new copy's; after that, a name coming back is the installed copy's.
    for (const fs::path& name : read_moving_in(folder)) {
        fs::path entry = folder / name;
        if (nothing_at(entry))
            continue;
        std::string failure;
        (void)qxkit::fileops::remove_tree(text_of(entry), failure);
        if (!nothing_at(entry)) {
            error = text_of(entry) + " could not be removed (" + failure + ")";
            return false;
        }
    }
    std::string failure;
    (void)qxkit::fileops::remove(text_of(old / names::moving_in_journal_part), failure);
    if (!qxkit::fileops::remove(text_of(old / names::moving_in_journal), failure)) {
        error = text_of(old / names::moving_in_journal) + " could not be removed (" + failure + ")";
        return false;
    }

    bool all_back = true;
    bool record_aside = false;
    for (const fs::path& name : swap_entries(old)) {
        if (name == qxkit::install_record_file) {
            record_aside = true;
            continue;
        }
        if (!qxkit::fileops::rename(text_of(old / name), text_of(folder / name), failure) && all_back) {
            all_back = false;
            error = text_of(old / name) + " could not be put back (" + failure + ")";
        }
    }
    // The record says the folder holds the installed copy: it comes back only with all the rest.
    if (!all_back)
        return false;
    if (record_aside && !qxkit::fileops::rename(text_of(old / qxkit::install_record_file),
                                                text_of(folder / qxkit::install_record_file), failure)) {
        error = text_of(old / qxkit::install_record_file) + " could not be put back (" + failure + ")";
        return false;
    }
    std::error_code ec;
    for (fs::directory_iterator it(old, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (it->path().filename() != qxkit::staging_marker_file) {
            error = text_of(old) + " still holds " + it->path().filename().string();
            return false;
        }
    }
    (void)remove_marked_folder(old);
    return true;
}

} // namespace sdlfe::games

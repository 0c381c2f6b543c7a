#include "datafolder/move.h"

#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>

#include "datafolder/move_target.h"
#include "datafolder/repoint.h"
#include "datafolder/verified_copy.h"
#include "platform/file_ops.h"
#include "platform/whole_file.h"

namespace fs = std::filesystem;

namespace qxkit::data_folder {

namespace {

const char* const unchanged = ". Nothing was changed.";

// Any error reading the status counts as not there.
bool exists_quietly(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec)) && !ec;
}

std::string join(const std::string& folder, const std::string& relative)
{
    return (fs::path(folder) / fs::path(relative)).string();
}

// The configuration file rewritten with every value under `from` re-rooted at `to`; each line
// ends in "\n" and loses a carriage return it ended in.
std::string repointed_text(const std::string& text, const std::string& from, const std::string& to)
{
    std::string out;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string line(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            line = line.substr(0, equals + 1) + repoint_path(line.substr(equals + 1), from, to);
        out += line + "\n";
    }
    return out;
}

// Replaces the pointer through its temporary name, so the pointer on disk is always whole, and puts
// its new name on the disk: a switch a power cut could still undo has not happened.
bool replace_pointer(const std::string& usual, const std::string& text)
{
    std::string error;
    return fileops::replace_file(join(usual, pointer_name), join(usual, pointer_temporary_name), text, error);
}

// Flushes the folders that received copies, so that no copied file can vanish with a power cut
// after the pointer names the target.
bool sync_copied_folders(const std::string& target, const std::vector<std::string>& files,
                         const std::vector<std::string>& made_folders, std::string& error)
{
    std::set<std::string> folders{target};
    for (const std::string& folder : parent_folders(files))
        folders.insert(join(target, folder));
    for (const std::string& made : made_folders)
        folders.insert(fs::path(made).parent_path().string());
    for (const std::string& folder : folders)
        if (!fileops::sync_folder(folder, error))
            return false;
    return true;
}

struct Run {
    const std::string& data_folder;
    const std::string& target;
    const std::string& usual;
    const Game& game;
    MoveResult& result;
    MoveUndo undo;

    // Undoes what the run made and reports why.
    MoveResult& fail(const std::string& message)
    {
        undo_copy(undo);
        result.message = message;
        return result;
    }

    bool copy_files(const std::vector<std::string>& files, std::uint64_t total, const MoveProgress& progress);
    bool repoint_configuration();
};

bool Run::copy_files(const std::vector<std::string>& files, std::uint64_t total, const MoveProgress& progress)
{
    std::uint64_t done = 0;
    for (const std::string& relative : files) {
        if (progress &&
            !progress(total == 0 ? 0.0 : static_cast<double>(done) / static_cast<double>(total), relative)) {
            undo_copy(undo);
            result.canceled = true;
            return false;
        }
        const std::string from = join(data_folder, relative);
        const std::string to = join(target, relative);
        std::string error;
        if (!fileops::create_folder(fs::path(to).parent_path().string(), error)) {
            fail("Copying " + relative + " failed: " + error + unchanged);
            return false;
        }
        undo.copied.push_back(to);
        result.files.push_back(relative);
        if (!copy_file_flushed(from, to, error)) {
            fail("Copying " + relative + " failed: " + error + unchanged);
            return false;
        }
        if (!same_bytes(from, to)) {
            fail("The copy of " + relative + " does not match the original" + unchanged);
            return false;
        }
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(from, ec);
        done += ec ? 0 : size;
        result.bytes += ec ? 0 : size;
    }
    return true;
}

bool Run::repoint_configuration()
{
    for (const std::string& name : game.config_files) {
        const std::string file = join(target, name);
        std::string text;
        if (!exists_quietly(file) || !sdlfe::read_whole_file(file, text))
            continue;
        // The copy is not in use until the pointer switches, so it is rewritten in place: a stop
        // here leaves a target that a new try copies again.
        const std::string repointed = repointed_text(text, data_folder, target);
        std::string error;
        fileops::Writer writer;
        if (!writer.open(file, error) || !writer.write(repointed.data(), repointed.size(), error) ||
            !writer.close(error, true)) {
            fail("Cannot write " + name + " in " + target + unchanged);
            return false;
        }
    }
    return true;
}

} // namespace

MoveResult move(const std::string& data_folder, const std::string& target, const std::string& usual, const Game& game,
                const MoveProgress& progress)
{
    MoveResult result;
    MovePlan plan = check_move(data_folder, target, usual, game);
    if (!plan.problem.empty()) {
        result.message = plan.problem;
        return result;
    }
    // The switch-back can only restore what it has read: a pointer that exists but cannot be read,
    // or may exist (a look at it that fails), stops the move before anything is written.
    const std::string pointer = join(usual, pointer_name);
    std::string old_pointer;
    std::string looked;
    const fileops::Found found = fileops::look(pointer, looked);
    const bool had_pointer = found != fileops::Found::nothing;
    if (found == fileops::Found::unknown || (had_pointer && !sdlfe::read_whole_file(pointer, old_pointer))) {
        result.message = "Cannot read " + pointer + unchanged;
        return result;
    }
    const bool into_usual = same_folder(target, usual);
    Run run{data_folder, target, usual, game, result, MoveUndo{{}, result, target, false, {}}};
    for (fs::path path(target); !path.empty() && !exists_quietly(path) && path.parent_path() != path;
         path = path.parent_path())
        run.undo.made_folders.insert(run.undo.made_folders.begin(), path.string());

    std::string error;
    if (!fileops::create_folder(target, error)) {
        result.message = "Cannot make " + target + ": " + error;
        return result;
    }
    if (!into_usual) {
        run.undo.marker_made = !exists_quietly(join(target, marker_name));
        if (!fileops::write_file(join(target, marker_name), marker_text(game), error))
            return run.fail("Cannot write in " + target);
    }
    if (!fileops::write_file(join(target, copying_name), copying_note_text, error))
        return run.fail("Cannot write in " + target);

    std::uint64_t total = 0;
    std::string problem;
    const std::vector<std::string> files = inventory(data_folder, total, problem);
    if (!problem.empty())
        return run.fail(problem);
    if (!run.copy_files(files, total, progress))
        return result;
    if (!run.repoint_configuration())
        return result;
    if (!sync_copied_folders(target, result.files, run.undo.made_folders, error))
        return run.fail("Cannot write in " + target);

    bool switched = false;
    if (into_usual) {
        // Flushed like a new pointer, so that a power cut cannot bring the removed one back.
        switched = fileops::remove(pointer, error) && fileops::sync_folder(usual, error);
    } else {
        (void)fileops::create_folder(usual, error);
        switched = replace_pointer(usual, target + "\n");
    }
    const Pointer back = read_pointer(usual, game);
    if (switched && back.problem.empty() && same_folder(back.path, target)) {
        // Flushed, so that a power cut cannot bring the note back and mark the finished folder as
        // a copy cut short. A target that cannot be flushed is not trusted with the data: the
        // switch is taken back as one that failed, the note back in place should both copies stay.
        (void)fileops::remove(join(target, copying_name), error);
        if (fileops::sync_folder(target, error)) {
            result.moved = true;
            return result;
        }
        (void)fileops::write_file(join(target, copying_name), copying_note_text, error);
    }

    bool restored = false;
    if (had_pointer) {
        restored = replace_pointer(usual, old_pointer);
    } else {
        // The copy is undone next: a pointer that a power cut brought back would name an emptied
        // target, so the removal counts only once it is flushed.
        restored = fileops::remove(pointer, error) && fileops::look(pointer, error) == fileops::Found::nothing &&
                   fileops::sync_folder(usual, error);
    }
    if (restored)
        return run.fail("Cannot switch over to " + target + " (the note in " + usual + " cannot be written)" +
                        unchanged);
    result.files.clear();
    result.message =
        "Cannot switch over to " + target + ", or switch back. Both copies are kept; check " + pointer + ".";
    return result;
}

void undo_copy(MoveUndo& undo)
{
    std::string ignored;
    for (const std::string& path : undo.copied)
        (void)fileops::remove(path, ignored);
    for (const std::string& folder : parent_folders(undo.result.files)) {
        const fs::path path = fs::path(undo.target) / fs::path(folder);
        std::error_code ec;
        if (fs::is_directory(fs::symlink_status(path, ec)) && fs::is_empty(path, ec) && !ec)
            (void)fileops::remove(path.string(), ignored);
    }
    (void)fileops::remove(join(undo.target, copying_name), ignored);
    if (undo.marker_made)
        (void)fileops::remove(join(undo.target, marker_name), ignored);
    for (auto it = undo.made_folders.rbegin(); it != undo.made_folders.rend(); ++it) {
        std::error_code ec;
        if (fs::is_directory(fs::symlink_status(*it, ec)) && fs::is_empty(*it, ec) && !ec)
            (void)fileops::remove(*it, ignored);
    }
    undo.result.files.clear();
    undo.result.bytes = 0;
}

} // namespace qxkit::data_folder

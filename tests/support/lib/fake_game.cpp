/*
 * Copies a helper program named fake_game into place and reads back what its runs recorded.
 * FakeGame copies the binary and writes its script. It stamps a version into the binary's bytes
 * and parses the run log. Script, log and kept version sit beside the program, or in the folder
 * named by FL3_FAKE_GAME_DIR when that is set. FakeGameStateFolder sets that variable for its own
 * lifetime and then puts back the earlier value.
 */
#include "support/fake_game.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

#include "platform/environment.h"
#include "support/temp_dir.h"

namespace fl3test {

namespace fs = std::filesystem;

namespace {

constexpr const char* state_variable = "FL3_FAKE_GAME_DIR";
// Size of the version slot after the marker. A shorter version is padded with NUL bytes to fill
// it.
constexpr std::size_t stamp_room = 64;

// Undoes the log's backslash escapes: a backslash and t give a tab, n a newline, r a carriage
// return, and any other escaped character stands for itself. A lone trailing backslash is kept.
std::string unescaped(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char next = text[++i];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

// Splits at real tabs before unescaping, so escaped tabs stay inside their field. A line without
// tabs is one field.
std::vector<std::string> fields_of(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = line.find('\t', start);
        fields.push_back(unescaped(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

} // namespace

std::string fake_game_binary()
{
    // The test programs and the helper programs are built into the same folder.
    char own[4096];
    // readlink adds no terminating NUL, so its returned length sizes the string. On failure the
    // result is just "fake_game", relative to the current folder.
    ssize_t length = readlink("/proc/self/exe", own, sizeof own - 1);
    fs::path self = length > 0 ? fs::path(std::string(own, static_cast<std::size_t>(length))) : fs::path();
    return (self.parent_path() / "fake_game").string();
}

FakeGame::FakeGame(const fs::path& folder, const std::string& file_name)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    program = (folder / file_name).string();
    fs::copy_file(fake_game_binary(), program, fs::copy_options::overwrite_existing, ec);
    if (ec)
        ADD_FAILURE() << "cannot copy the fake game to " << program << ": " << ec.message();
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, ec);
}

std::string FakeGame::script_path() const
{
    std::optional<std::string> folder = qxkit::env::get(state_variable);
    // An empty FL3_FAKE_GAME_DIR counts as unset.
    if (folder && !folder->empty())
        return *folder + "/" + fs::path(program).filename().string() + ".script";
    return program + ".script";
}

std::string FakeGame::log_path() const { return script_path() + ".log"; }

void FakeGame::script(const std::string& text) const { write_file(script_path(), text); }

void FakeGame::stamp(const std::string& version) const
{
    // Opened for both reading and writing, so the stamp overwrites bytes in place and the file
    // keeps its length.
    std::fstream file(program, std::ios::binary | std::ios::in | std::ios::out);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    std::string content = bytes.str();
    const std::string marker = std::string("FL3-PROGRAM") + "-VERSION:";
    // The program spells the marker whole only in its stamp.
    std::size_t at = content.find(marker);
    // The slot must keep at least one NUL, so a version of at most 63 characters fits.
    if (at == std::string::npos || version.size() >= stamp_room) {
        ADD_FAILURE() << "cannot stamp " << program << " with " << version;
        return;
    }
    std::string slot = version;
    slot.resize(stamp_room, '\0');
    // Reading to the end set the eof flag, and clearing it lets the seek and write work.
    file.clear();
    file.seekp(static_cast<std::streamoff>(at + marker.size()));
    file.write(slot.data(), static_cast<std::streamsize>(slot.size()));
    if (!file)
        ADD_FAILURE() << "cannot write the stamp into " << program;
}

std::string FakeGame::kept_version() const { return read_file(script_path() + ".version"); }

std::vector<FakeRun> FakeGame::runs() const
{
    std::vector<FakeRun> runs;
    std::map<int, std::size_t> by_pid;
    std::istringstream log(read_file(log_path()));
    std::string line;
    while (std::getline(log, line)) {
        std::vector<std::string> fields = fields_of(line);
        // Log lines are tab-separated: kind, process id, then the program and its arguments for
        // run, or one input line for input.
        if (fields.size() < 3)
            continue;
        int pid = std::atoi(fields[1].c_str());
        if (fields[0] == "run") {
            FakeRun run;
            run.pid = pid;
            run.program = fields[2];
            run.args.assign(fields.begin() + 3, fields.end());
            // by_pid points each process id at its latest run, so later input lines join that run.
            // Input for an id not yet seen is dropped.
            by_pid[pid] = runs.size();
            runs.push_back(run);
        } else if (fields[0] == "input" && by_pid.count(pid)) {
            runs[by_pid[pid]].input.push_back(fields[2]);
        }
    }
    return runs;
}

FakeGameStateFolder::FakeGameStateFolder(const fs::path& folder)
{
    // The earlier value, or its absence, is kept so the destructor can put back exactly that.
    earlier = qxkit::env::get(state_variable);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!qxkit::env::set(state_variable, folder.string()))
        ADD_FAILURE() << "cannot set " << state_variable;
}

FakeGameStateFolder::~FakeGameStateFolder()
{
    bool ok = earlier ? qxkit::env::set(state_variable, *earlier) : qxkit::env::unset(state_variable);
    if (!ok)
        ADD_FAILURE() << "cannot put back " << state_variable;
}

} // namespace fl3test

// Putting right the names that an older program stored through the legacy code page: the input's
// lines become the names of files (and of a folder holding one file) below a scratch write
// folder. Whatever the names, every file is still there afterwards with its contents, and the
// marker says the work is done.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/old_names.h"
#include "fuzz/fuzz_support.h"
#include "platform/whole_file.h"

namespace fs = std::filesystem;

namespace {

bool usable_name(const std::string& name)
{
    return !name.empty() && name.size() <= 200 && name != "." && name != ".." &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

// The contents of every file below the folder.
std::multiset<std::string> contents_below(const fs::path& folder)
{
    std::multiset<std::string> found;
    for (const std::string& path : fl3fuzz::Scratch::listing(folder))
        if (fs::is_regular_file(folder / path))
            found.insert(sdlfe::read_whole_file((folder / path).string()));
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path write_dir = fl3fuzz::Scratch::fresh() / "write";
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const std::string& line : fl3fuzz::split(fl3fuzz::as_text(data, size), '\n'))
        if (usable_name(line) && names.size() < 16 && seen.insert(line).second)
            names.push_back(line);

    std::error_code ec;
    for (const char* folder : {"pilots", "configs"})
        fs::create_directories(write_dir / folder, ec);
    std::size_t made = 0;
    for (const std::string& name : names)
        if (sdlfe::write_text_file(write_dir / "pilots" / name, "file " + std::to_string(made)))
            ++made;
    if (!names.empty()) {
        fs::create_directories(write_dir / "configs" / names[0], ec);
        if (sdlfe::write_text_file(write_dir / "configs" / names[0] / names.back(), "inner file"))
            ++made;
    }
    const std::multiset<std::string> before = contents_below(write_dir);
    fl3fuzz::require(before.size() == made, "every file was made");

    sdlfe::fix_old_names(write_dir.string());

    fl3fuzz::require(fs::exists(write_dir / sdlfe::old_names_marker), "the marker is left");
    std::multiset<std::string> after = contents_below(write_dir);
    after.erase(after.find(std::string())); // the marker
    fl3fuzz::require(after == before, "no file is lost or changed");
    return 0;
}

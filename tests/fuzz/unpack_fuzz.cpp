// A release zip unpacked into a staging folder of a scratch folder: whatever the zip holds,
// nothing lands outside the staging folder, no link is made, and no file gains more than the
// execute bits from the archive.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "fuzz/fuzz_support.h"
#include "games/staging.h"
#include "platform/whole_file.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path& scratch = fl3fuzz::Scratch::fresh();
    const fs::path zip = scratch / "game.zip";
    const fs::path staging = scratch / "staging";
    fl3fuzz::require(sdlfe::write_text_file(zip, fl3fuzz::as_text(data, size)), "the zip is written");

    std::string error;
    const bool unpacked = sdlfe::games::unpack_zip(zip.string(), staging, {}, error);
    fl3fuzz::require(unpacked == error.empty(), "an unpacking says why exactly when it fails");

    for (const std::string& path : fl3fuzz::Scratch::listing(scratch)) {
        fl3fuzz::require(path == "game.zip" || path == "staging" || path.rfind("staging/", 0) == 0,
                         "nothing is written beside the staging folder");
        struct stat info {};
        fl3fuzz::require(lstat((scratch / path).c_str(), &info) == 0, "an unpacked entry can be looked at");
        fl3fuzz::require(!S_ISLNK(info.st_mode), "no link is unpacked");
        fl3fuzz::require((info.st_mode & (S_ISUID | S_ISGID | S_ISVTX)) == 0, "no special mode bit is unpacked");
    }
    return 0;
}

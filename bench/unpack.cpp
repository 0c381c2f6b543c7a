// Times the unpacking of a release zip into a staging folder (sdlfe::games::unpack_zip) against
// `bsdtar -xf` of the same zip in the same run, and prints the times and the ratio. The zip is made
// first in a scratch folder (about 500 MiB in 5,000 files unless told otherwise) and read once so
// that both read it from the page cache; each contender runs several rounds, interleaved, and its
// best round counts.
//
// Usage: bench_unpack [size in MiB, default 500] [files, default 5000] [rounds, default 3]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/release_fixture.h"
#include "games/staging.h"
#include "kit/record_names.h"

int main(int argc, char** argv)
{
    const bench::Sizes sizes = bench::sizes_from(argc, argv);
    if (!bench::have_tool("bsdtar", "libarchive-tools"))
        return 1;
    bench::ScratchFolder scratch;
    if (scratch.path().empty())
        return 1;
    const std::string zip = (scratch.path() / "Game-1.0-win64.zip").string();
    std::printf("making %s (%d MiB in %d files)\n", zip.c_str(), sizes.megabytes, sizes.files);
    if (!bench::make_release_zip(zip, sizes.megabytes, sizes.files))
        return 1;
    std::printf("zip: %ju bytes\n", static_cast<std::uintmax_t>(std::filesystem::file_size(zip)));
    (void)std::system(("cat " + bench::quoted(zip) + " >/dev/null").c_str());

    const std::filesystem::path ours = scratch.path() / ".incoming";
    const std::filesystem::path theirs = scratch.path() / "bsdtar";
    std::vector<bench::Contender> contenders = {
        {"sdlfe::games::unpack_zip",
         [&] {
             std::string error;
             if (sdlfe::games::unpack_zip(zip, ours, {}, error))
                 return true;
             std::fprintf(stderr, "unpack: %s\n", error.c_str());
             return false;
         }},
        {"bsdtar -xf",
         [&] {
             std::filesystem::create_directories(theirs);
             const std::string command = "bsdtar -xf " + bench::quoted(zip) + " -C " + bench::quoted(theirs.string());
             return std::system(command.c_str()) == 0;
         }},
    };
    auto clear = [&] {
        std::error_code ec;
        std::filesystem::remove_all(ours, ec);
        std::filesystem::remove_all(theirs, ec);
        (void)std::system("sync");
    };
    if (!bench::race(contenders, sizes.rounds, clear))
        return 1;
    clear();
    std::printf("best: unpack_zip %.3f s, bsdtar %.3f s\n", contenders[0].best, contenders[1].best);
    std::printf("ratio unpack_zip / bsdtar: %.3f (target at most 1.1)\n", contenders[0].best / contenders[1].best);
    return 0;
}

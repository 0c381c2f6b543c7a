// Times the unpacking of a release zip into a staging folder (sdlfe::games::unpack_zip) against
// `bsdtar -xf` of the same zip in the same run, and prints ours/theirs for wall and CPU time and
// how far the slowest round strays from the median. Each zip is made first in a scratch folder and
// read once so that both read it from the page cache; the contenders alternate round by round.
// Without arguments two shapes run: 1 GiB in 2 files and 500 MiB in 5,000 files, 5 rounds each.
//
// Usage: bench_unpack [size in MiB] [files] [rounds, default 5]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/release_fixture.h"
#include "games/staging.h"

namespace {

bool race_shape(const bench::ScratchFolder& scratch, const bench::Sizes& sizes)
{
    const std::string zip = (scratch.path() / "Game-1.0-win64.zip").string();
    std::printf("\nmaking %s (%d MiB in %d files)\n", zip.c_str(), sizes.megabytes, sizes.files);
    if (!bench::make_release_zip(zip, sizes.megabytes, sizes.files))
        return false;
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
    // Each round starts with no dirty pages left from the one before, so neither side pays for
    // the other's write-back.
    auto clear = [&] {
        std::error_code ec;
        std::filesystem::remove_all(ours, ec);
        std::filesystem::remove_all(theirs, ec);
        (void)std::system("sync");
    };
    const bool raced = bench::race(contenders, sizes.rounds, clear);
    clear();
    std::filesystem::remove(zip);
    if (!raced)
        return false;
    std::printf("unpack of %d MiB in %d files, %d rounds\n", sizes.megabytes, sizes.files, sizes.rounds);
    bench::print_ratio(contenders[0], contenders[1], 1.0);
    std::printf("slowest / median: unpack_zip %.3f, bsdtar %.3f (target for ours at most 1.3)\n",
                contenders[0].slowest() / contenders[0].median(), contenders[1].slowest() / contenders[1].median());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (!bench::have_tool("bsdtar", "libarchive-tools"))
        return 1;
    bench::ScratchFolder scratch;
    if (scratch.path().empty())
        return 1;
    std::vector<bench::Sizes> shapes;
    if (argc > 1) {
        bench::Sizes sizes = bench::sizes_from(argc, argv);
        if (argc <= 3)
            sizes.rounds = 5;
        shapes.push_back(sizes);
    } else {
        shapes = {{1024, 2, 5}, {500, 5000, 5}};
    }
    for (const bench::Sizes& sizes : shapes)
        if (!race_shape(scratch, sizes))
            return 1;
    return 0;
}

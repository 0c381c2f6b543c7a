// Times writing the SHA-256 file list of an unpacked release folder (qxkit::write_manifest)
// against `find … -type f | xargs openssl dgst -sha256` and `find … | xargs -P8 sha256sum` over the
// same folder in the same run, and prints ours/theirs for wall and CPU time. The folder is a
// release zip (about 500 MiB in 5,000 files unless told otherwise) unpacked into a scratch folder
// and read once, so all hash from the page cache; the contenders alternate round by round.
//
// Usage: bench_file_list [size in MiB, default 500] [files, default 5000] [rounds, default 5]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/release_fixture.h"
#include "games/staging.h"
#include "kit/file_list.h"

int main(int argc, char** argv)
{
    bench::Sizes sizes = bench::sizes_from(argc, argv);
    if (argc <= 3)
        sizes.rounds = 5;
    if (!bench::have_tool("openssl", "openssl") || !bench::have_tool("sha256sum", "coreutils"))
        return 1;
    bench::ScratchFolder scratch;
    if (scratch.path().empty())
        return 1;
    const std::string zip = (scratch.path() / "Game-1.0-win64.zip").string();
    const std::filesystem::path folder = scratch.path() / "game";
    std::printf("making and unpacking %s (%d MiB in %d files)\n", zip.c_str(), sizes.megabytes, sizes.files);
    std::string error;
    if (!bench::make_release_zip(zip, sizes.megabytes, sizes.files) ||
        !sdlfe::games::unpack_zip(zip, folder, {}, error)) {
        std::fprintf(stderr, "cannot make the folder: %s\n", error.c_str());
        return 1;
    }
    std::filesystem::remove(zip);
    const std::string quoted = bench::quoted(folder.string());
    (void)std::system(("find " + quoted + " -type f -exec cat {} + >/dev/null").c_str());

    std::vector<bench::Contender> contenders = {
        {"qxkit::write_manifest",
         [&] {
             std::string why;
             if (qxkit::write_manifest(folder.string(), {{".rebuild-staging", ""}}, {}, &why, nullptr))
                 return true;
             std::fprintf(stderr, "file list: %s\n", why.c_str());
             return false;
         }},
        {"find | xargs openssl dgst",
         [&] {
             const std::string command = "find " + quoted + " -type f -print0 | xargs -0 openssl dgst -sha256";
             return std::system((command + " >/dev/null").c_str()) == 0;
         }},
        {"find | xargs -P8 sha256sum",
         [&] {
             const std::string command = "find " + quoted + " -type f -print0 | xargs -0 -P8 sha256sum";
             return std::system((command + " >/dev/null").c_str()) == 0;
         }},
    };
    auto before = [&] {
        std::error_code ec;
        std::filesystem::remove(folder / "rebuild-files.sha256", ec);
    };
    if (!bench::race(contenders, sizes.rounds, before))
        return 1;
    std::printf("file list of %d MiB in %d files, %d rounds\n", sizes.megabytes, sizes.files, sizes.rounds);
    bench::print_ratio(contenders[0], contenders[1], 0.5);
    bench::print_ratio(contenders[0], contenders[2], 1.0);
    return 0;
}

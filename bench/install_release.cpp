// Times a whole install of a large release (sdlfe::games::install_release into an empty games
// folder: SHA256SUMS and its signature, the download through curl, the SHA-256 check, the unpack
// into the staging folder, the file list, the records and the move into place) against the same
// release fetched, checked and unpacked by hand in the same run: `curl -o`, `openssl dgst -sha256`,
// `bsdtar -xf` and `sync -f`, since the install puts the new copy on the disk before it counts on it
// and a chain that leaves it in memory would not compare like with like. The release (about 1 GiB unless told otherwise, the game's program and data
// files under one wrapper folder) is made in a scratch folder and served by the test suite's
// folder server (a child process, so its CPU time counts for neither side); rounds alternate, and
// ours/theirs is printed for wall and CPU time.
//
// Usage: bench_install_release [size in MiB, default 1024] [files, default 2000] [rounds, default 5]
#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/folder_server.h"
#include "bench/release_fixture.h"
#include "bench/signed_sums.h"
#include "common/ascii.h"
#include "common/sha256.h"
#include "games/install_release.h"
#include "net/trusted_sources.h"
#include "platform/environment.h"

namespace {

namespace fs = std::filesystem;

// A release of the game fl3: its program, then data files, all under "Ferro3-9.9.9/".
bool write_release(const std::string& path, int megabytes, int files)
{
    struct archive* zip = archive_write_new();
    archive_write_set_format_zip(zip);
    if (archive_write_open_filename(zip, path.c_str()) != ARCHIVE_OK) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), archive_error_string(zip));
        archive_write_free(zip);
        return false;
    }
    std::minstd_rand random(99);
    const std::size_t each = static_cast<std::size_t>(megabytes) * 1048576 / static_cast<std::size_t>(files);
    std::vector<std::uint32_t> words(each / 4 + 1);
    bool ok = true;
    for (int i = -1; i < files && ok; ++i) {
        std::string name = i < 0
                               ? "Ferro3-9.9.9/fl3.exe"
                               : "Ferro3-9.9.9/data/pack" + std::to_string(i / 100) + "/" + std::to_string(i) + ".pak";
        std::string program = std::string("FL3-PROGRAM") + "-VERSION:9.9.9" + std::string(1, '\0');
        for (auto& word : words)
            word = static_cast<std::uint32_t>(random());
        const char* bytes = i < 0 ? program.data() : reinterpret_cast<const char*>(words.data());
        std::size_t size = i < 0 ? program.size() : each;
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, i < 0 ? 0755 : 0644);
        archive_entry_set_size(entry, static_cast<la_int64_t>(size));
        ok = archive_write_header(zip, entry) == ARCHIVE_OK &&
             archive_write_data(zip, bytes, size) == static_cast<la_ssize_t>(size);
        archive_entry_free(entry);
    }
    ok = archive_write_close(zip) == ARCHIVE_OK && ok;
    archive_write_free(zip);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 1024;
    const int files = argc > 2 ? std::atoi(argv[2]) : 2000;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
    if (megabytes <= 0 || files <= 0 || rounds <= 0 || sodium_init() < 0) {
        std::fprintf(stderr, "usage: %s [size in MiB] [files] [rounds]\n", argv[0]);
        return 2;
    }
    for (const char* tool : {"curl", "openssl", "bsdtar"}) {
        if (std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) != 0) {
            std::fprintf(stderr, "%s is not installed\n", tool);
            return 1;
        }
    }
    bench::ScratchFolder scratch;
    if (scratch.path().empty())
        return 1;
    const std::string file_name = "Ferro3-v9.9.9-win64.zip";
    const fs::path served = scratch.path() / "served";
    fs::create_directories(served);
    std::printf("making a release of %d MiB in %d files\n", megabytes, files);
    if (!write_release((served / file_name).string(), megabytes, files))
        return 1;
    const std::uint64_t size = fs::file_size(served / file_name);

    const std::string sums =
        bench::sign_and_trust(served, file_name, sdlfe::sha256_file((served / file_name).string()));

    bench::FolderServer server;
    if (!server.start(served))
        return 1;
    const std::string address = server.address();
    upgrades::update::Release release;
    release.tag = "v9.9.9";
    release.from_first_home = true;
    release.assets = {{file_name, address + file_name, size},
                      {"SHA256SUMS", address + "SHA256SUMS", sums.size()},
                      {"SHA256SUMS.sig", address + "SHA256SUMS.sig", 129}};

    const fs::path games = scratch.path() / "games";
    const fs::path by_hand = scratch.path() / "by-hand";
    const std::string zip = (by_hand / file_name).string();
    const std::string pipeline = "curl --silent --show-error --fail -o " + bench::quoted(zip) + " " +
                                 bench::quoted(address + file_name) + " && openssl dgst -sha256 " + bench::quoted(zip) +
                                 " >/dev/null && bsdtar -xf " + bench::quoted(zip) + " -C " +
                                 bench::quoted((by_hand / "unpacked").string()) + " && sync -f " +
                                 bench::quoted((by_hand / "unpacked").string());
    std::vector<bench::Contender> contenders = {
        {"sdlfe::games::install_release",
         [&] {
             sdlfe::games::Done done = sdlfe::games::install_release(games.string(), upgrades::update::Game::fl3,
                                                                     release, {}, nullptr, false);
             if (!done.ok)
                 std::fprintf(stderr, "%s\n", done.text.c_str());
             return done.ok;
         }},
        {"curl -o, openssl dgst, bsdtar -xf, sync -f",
         [&] {
             fs::create_directories(by_hand / "unpacked");
             return std::system(pipeline.c_str()) == 0;
         }},
    };
    auto clear = [&] {
        std::error_code ec;
        fs::remove_all(games, ec);
        fs::remove_all(by_hand, ec);
        (void)std::system("sync");
    };
    if (!bench::race(contenders, rounds, clear))
        return 1;
    clear();
    const double mib = static_cast<double>(size) / 1048576.0;
    std::printf("install of a %.0f MiB release in %d files, %d rounds\n", mib, files, rounds);
    bench::print_ratio(contenders[0], contenders[1], 0.9, 1.0);
    return 0;
}

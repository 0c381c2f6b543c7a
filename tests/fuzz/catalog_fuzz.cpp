// A games catalog as it may be fetched: the strict reader (the built-in catalog's), the lenient
// reader with the fetched-catalog rules, and the overlay on the built-in catalog. A game that the
// rules keep has names that are safe to join to folders, and a rule-checking function never
// fails on the texts it is given.
#include <string>
#include <vector>

#include "catalog/catalog_reader.h"
#include "catalog/catalog_rules.h"
#include "catalog/fetched_catalog.h"
#include "catalog/run_games.h"
#include "fuzz/fuzz_support.h"
#include "launcher/picture.h"

namespace {

using namespace upgrades::update;

void check_kept_game(const CatalogGame& game)
{
    fl3fuzz::require(is_plain_game_key(game.key), "a kept game has a plain key");
    fl3fuzz::require(sdlfe::is_plain_picture_name(game.badge), "a kept game's badge stays in its folder");
    for (const std::string* picture : {&game.heading_badge, &game.card})
        fl3fuzz::require(picture->empty() || sdlfe::is_plain_picture_name(*picture),
                         "a kept game's pictures stay in their folder");
    for (const std::string& file : game.files)
        fl3fuzz::require(file.empty() || is_file_template(file), "a kept game's file templates are plain");
    for (const auto* list : {&game.original, &game.compact})
        for (const CatalogGame::Original& original : *list)
            fl3fuzz::require(is_plain_file_name(original.name), "a download's file name is plain");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = fl3fuzz::as_text(data, size);

    Catalog strict;
    std::string error;
    const bool strict_read = read_catalog(text, &strict, &error, nullptr);
    fl3fuzz::require(strict_read == error.empty(), "the strict reader says why exactly when it fails");

    Catalog lenient;
    std::vector<std::string> warnings;
    const bool lenient_read = read_catalog(text, &lenient, &error, &warnings);
    if (strict_read) {
        fl3fuzz::require(lenient_read && warnings.empty(), "what the strict reader takes, the lenient one takes whole");
        fl3fuzz::require(lenient.games.size() == strict.games.size(), "both readers keep the same games");
    }

    Catalog fetched;
    if (read_fetched_catalog(text, "v2.4.1", &fetched, &warnings, &error)) {
        for (const CatalogGame& game : fetched.games)
            check_kept_game(game);
        std::vector<std::string> overlay_warnings;
        const Catalog laid = overlay_catalog(builtin_catalog(), fetched, &overlay_warnings);
        fl3fuzz::require(!laid.games.empty(), "the overlay keeps the built-in games");
    }

    // The single-text rules on the input itself.
    (void)is_catalog_address(text);
    (void)is_download_address(text);
    (void)is_file_template(text);
    (void)is_plain_file_name(text);
    (void)is_dotted_version(text);
    std::uint64_t bytes = 0;
    if (read_size_text(text, &bytes))
        fl3fuzz::require(bytes > 0, "a size is not zero");
    return 0;
}

// Release homes: the places to ask for one repository's release list (the catalog's homes with
// their templates filled, or a test override), asking them one after the other, and the
// launcher's own update check. The games' release checks use the same two steps with their own
// repository, count and time limit. Runs on worker threads; blocks while curl runs.
#pragma once

#include <string>
#include <vector>

#include "common/catalog_types.h"
#include "net/launcher_verdict.h"
#include "net/release.h"

namespace upgrades::update {

struct Home {
    std::string url;
    bool first = false;            // its copies of a release are taken before the other homes'
    bool unsigned_sums_ok = false; // it may serve SHA256SUMS without a signature
};

} // namespace upgrades::update

namespace sdlfe {

// The launcher's repositories, asked in this order: the current one, then the older one.
inline constexpr const char* launcher_repositories[] = {"fl3-qx", "ferro3-qx"};

// The homes for one repository: the catalog's `homes` when `override_list` is null; otherwise its one
// address, or its two addresses joined by '|' (the second counts as first and may serve unsigned
// SHA256SUMS; the first is asked first). In override addresses only the first "{repo}" is filled.
std::vector<upgrades::update::Home> update_homes(const char* override_list, const std::string& repo, int count,
                                                 const std::vector<upgrades::update::CatalogHome>& homes);

// The catalog's homes with every "{repo}" and "{count}" filled; the first is marked first, and
// each may serve unsigned SHA256SUMS when the trusted sources allow its address.
std::vector<upgrades::update::Home> catalog_homes(const std::vector<upgrades::update::CatalogHome>& homes,
                                                  const std::string& repo, int count);

// The address with its first "{repo}" replaced.
std::string fill_repo(const std::string& repo, std::string address);

// One answer per home, in order; every home is asked, whatever the others answered. Logs one line
// per home beginning with `label`.
std::vector<upgrades::update::Answer> ask_homes(const std::vector<upgrades::update::Home>& homes, int seconds,
                                                bool allow_file, const std::string& label);

// The launcher's update check; `current` is this launcher's version ("v2.4.1") and `homes` the
// catalog's release homes.
upgrades::update::Verdict check_launcher_update(const std::string& current,
                                                const std::vector<upgrades::update::CatalogHome>& homes);

// This launcher's version as shown to the player ("2.4.1").
std::string launcher_version_text();

} // namespace sdlfe

// The answers of several release homes as one list, and one release gathered across the homes so
// that a verified download can fall back from one home's copy of a file to another's. Serves the
// launcher's own verdict and every game's. Pure functions.
#pragma once

#include <string>
#include <vector>

#include "net/release.h"
#include "net/release_notes.h"

namespace upgrades::update {

struct MergedReleases {
    // Every release of every answer that read as a list, answers in order, each list in its order;
    // each carries its answer's unsigned_sums_ok.
    std::vector<Release> releases;
    std::vector<bool> first; // per release: its answer came from the home marked first
    std::int32_t lists_read = 0;
    // The first answer that was empty or did not read, pointing into the caller's answers (which
    // must outlive this record); null when there is none.
    const Answer* failed = nullptr;
    std::string error; // the reading error of that answer; empty when it was an empty text
};

MergedReleases merge_answers(const std::vector<Answer>& answers);

// The copy of `best`'s tag that passes `usable` (the first home's copies first), with every other
// copy's files in `other_assets`. An empty Release when no copy passes.
Release gather_release(const MergedReleases& merged, const Release& best, const ReleasePredicate& usable);

} // namespace upgrades::update

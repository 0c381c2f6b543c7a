// The launcher's own update verdict: from the answers of the homes of its repositories, the newest
// release this computer can install, and whether it is newer than this launcher. Pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/release.h"
#include "net/release_notes.h"

namespace upgrades::update {

struct Verdict {
    enum State : std::int32_t { update_offered = 0, newest = 1, check_failed = 2 };
    State state = check_failed;
    Release release;                // the newest usable release gathered across the homes; empty when the check failed
    std::string text;               // the player's sentence
    std::vector<ReleaseNote> notes; // every usable release's notes, newest first
};

// `current` is this launcher's version as its callers pass it ("v2.4.1").
Verdict judge(const std::string& current, const std::vector<Answer>& answers, Platform platform);
Verdict judge_windows(const std::string& current, const std::vector<Answer>& answers);

} // namespace upgrades::update

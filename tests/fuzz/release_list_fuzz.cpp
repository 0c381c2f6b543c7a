// A release home's answer: the release list, the verdicts the launcher and a game draw from it,
// and the notes it carries. The releases cache written from those notes must read back as the
// same notes, whatever bytes a tag or a body holds.
#include <string>
#include <vector>

#include "common/catalog_types.h"
#include "fuzz/fuzz_support.h"
#include "net/game_verdict.h"
#include "net/launcher_verdict.h"
#include "net/release_list.h"
#include "net/release_notes.h"

namespace {

using namespace upgrades::update;

// A fixed game for judge_game, so only the fuzzed answers vary from one input to the next.
CatalogGame sample_game()
{
    CatalogGame game;
    game.key = "jf";
    game.repo = "jf-qx";
    game.tag_prefix = "jf-v";
    game.program = "JF";
    game.assets = {"jf-{tag}-win64.zip", "jf-{tag}-mac.dmg", "jf-{tag}-x86_64.AppImage"};
    game.files = {"jf-{version}-win64.zip", "", "", "jf-{version}-setup.exe"};
    return game;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = fl3fuzz::as_text(data, size);
    std::vector<Release> releases;
    std::string error;
    // A failed read must give a reason and also leave the list empty, never partly filled.
    if (!read_releases(text, &releases, &error)) {
        fl3fuzz::require(!error.empty() && releases.empty(), "a list that does not read says why and holds nothing");
    } else {
        // Every kept release has a tag; notes_items runs on each body only so that a crash or
        // sanitizer report can surface, and its result is discarded.
        for (const Release& release : releases) {
            fl3fuzz::require(!release.tag.empty(), "a release without a tag is dropped");
            (void)notes_items(release.body);
        }
    }

    // The same text is fed as two answers that differ only in their two flags, which are swapped
    // between them.
    const std::vector<Answer> answers = {{text, "", true, false}, {text, "", false, true}};
    // Each platform is judged in turn, so any platform-dependent path in judge and judge_game sees
    // the input.
    for (Platform platform : {Platform::windows, Platform::mac, Platform::linux}) {
        // The launcher is judged as being at v2.4.1, and the sample game as being at 1.0.0.
        const Verdict verdict = judge("v2.4.1", answers, platform);
        fl3fuzz::require(verdict.state != Verdict::update_offered || !verdict.release.tag.empty(),
                         "an offered update names its release");
        const GameCheck check = judge_game(sample_game(), "1.0.0", answers, platform);
        fl3fuzz::require(check.verdict != GameCheck::offered || !check.release.tag.empty(),
                         "an offered game release names its release");
    }

    // The notes are read from the text independently of read_releases. Written with
    // releases_cache_text and read again, they must come back in the same order, with tag and body
    // byte for byte.
    std::vector<ReleaseNote> notes;
    if (read_release_notes(text, &notes)) {
        std::vector<ReleaseNote> again;
        fl3fuzz::require(read_release_notes(releases_cache_text(notes), &again), "a written cache reads back");
        fl3fuzz::require(again.size() == notes.size(), "a written cache keeps every note");
        for (std::size_t i = 0; i < notes.size(); ++i)
            fl3fuzz::require(again[i].tag == notes[i].tag && again[i].body == notes[i].body,
                             "a written cache keeps every note's bytes");
    }
    return 0;
}

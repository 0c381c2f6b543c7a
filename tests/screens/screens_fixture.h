// A Launcher for the screens' tests: no window, text measured at one pixel per byte (lines of the
// size plus six), a write folder of its own, and a recording fake standing in for every game
// operation that a press calls.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/closing.h"
#include "launcher/launcher.h"
#include "support/fixed_measure.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fl3test {

class ScreensTest : public testing::Test {
protected:
    ScreensTest() : launcher(options_in(dir))
    {
        measure_per_byte(launcher.ui);
        launcher.operation_fake = [this](const char* operation, int argument) {
            calls.push_back(std::string(operation) + " " + std::to_string(argument));
            return answers[operation];
        };
    }
    void TearDown() override { sdlfe::set_closing(false); }

    static sdlfe::LauncherOptions options_in(const TempDir& folder)
    {
        sdlfe::LauncherOptions options;
        options.write_dir = folder.str();
        return options;
    }

    // The items' names as the screen log gives them.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const sdlfe::ScreenItem& item : launcher.items)
            out.push_back(item.shown_label());
        return out;
    }

    const sdlfe::ScreenItem* item(int id) const
    {
        for (const sdlfe::ScreenItem& it : launcher.items)
            if (it.id == id)
                return &it;
        return nullptr;
    }

    // What a step printed on standard output.
    template <typename Step> std::string output_of(Step&& step)
    {
        testing::internal::CaptureStdout();
        step();
        return testing::internal::GetCapturedStdout();
    }

    // A game's release offered by its check.
    void offer(int game, const std::string& tag)
    {
        launcher.game_checks[static_cast<size_t>(game)].verdict = upgrades::update::GameCheck::offered;
        launcher.game_checks[static_cast<size_t>(game)].release.tag = tag;
    }

    TempDir dir;
    std::vector<std::string> calls;
    std::map<std::string, bool> answers; // what the fake answers, by operation; false unless set
    sdlfe::Launcher launcher;
};

} // namespace fl3test

// A Launcher built for one test with its write folder in a temporary folder and no window; the
// closing flag that its destructor sets is cleared again afterwards, so later tests fetch and run.
#pragma once

#include <gtest/gtest.h>

#include <SDL3/SDL_timer.h>

#include <memory>
#include <string>

#include "common/closing.h"
#include "launcher/launcher.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fl3test {

class LauncherTest : public testing::Test {
protected:
    void TearDown() override
    {
        launcher.reset();
        sdlfe::set_closing(false);
    }

    // Builds the launcher from `options` (the write folder is made first when named).
    sdlfe::Launcher& make()
    {
        if (!options.write_dir.empty())
            std::filesystem::create_directories(options.write_dir);
        launcher = std::make_unique<sdlfe::Launcher>(options);
        return *launcher;
    }

    // Runs the call with standard output captured and answers what it logged.
    template <typename Call> std::string logged(Call call)
    {
        testing::internal::CaptureStdout();
        call();
        return testing::internal::GetCapturedStdout();
    }

    // Waits for the running job's end (an event: its done flag), then hands it to finish_work;
    // answers what that logged.
    std::string finish_job()
    {
        return logged([&] {
            const Uint64 deadline = SDL_GetTicks() + 120000;
            while (launcher->work && !launcher->work->done.load() && SDL_GetTicks() < deadline)
                SDL_Delay(2);
            ASSERT_TRUE(launcher->work && launcher->work->done.load());
            launcher->finish_work();
        });
    }

    TempDir dir;
    // What the launcher's jobs put in the temporary folder stays in the test's own.
    ScopedTmpdir tmpdir{dir.str()};
    sdlfe::LauncherOptions options;
    std::unique_ptr<sdlfe::Launcher> launcher;
};

} // namespace fl3test

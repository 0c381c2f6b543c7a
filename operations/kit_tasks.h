// The job bodies of the game-files tasks that run on the job thread, and the small pieces the
// main-thread tasks share with them. Each body runs the game's program with "--setup" and a task
// through kit_setup, relays every progress message as the job's progress (so CANCEL stops the
// kit), and writes only the answer record it shares with the launcher.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "games/setup_task.h"
#include "launcher/launcher.h"
#include "launcher/work.h"

namespace sdlfe {

// "--copies" has a fixed limit; the other main-thread tasks take theirs from the settings.
inline constexpr int copies_seconds = 60;

// The keep-going answer of the main-thread tasks: they stop only at their time limit.
bool accept_any_message(const qxkit::SetupMessage& message);

// One line of a "--copies" listing, and its log line "copy <folder>: <version>[, in use], ...".
Launcher::ServedCopy served_copy(const qxkit::SetupMessage& message);
std::string served_copy_log_line(const Launcher::ServedCopy& copy);

// A task of the main game or the expansion: its final answer goes into `answer`; the Result's
// message is the kit's words for a look that answered ok, else its summary; `folder` its where.
own::Job served_task_job(const std::string& program, const std::vector<std::string>& arguments,
                         std::shared_ptr<qxkit::SetupMessage> answer, bool look);

// A catalog game's kit looks at `path` ("--look"), searching first ("--search", within
// `search_seconds`) when the path is empty. On success an answer without a path gets the looked-at
// path, and one not used in place gets it as its where.
own::Job kit_look_job(const std::string& program, const std::string& path,
                      std::shared_ptr<qxkit::SetupMessage> answer, int search_seconds);

// A catalog game's kit installs: "--install" and what follows in `arguments`.
own::Job kit_install_job(const std::string& program, const std::vector<std::string>& arguments);

} // namespace sdlfe

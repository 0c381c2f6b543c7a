// The program entry: process-wide settings every later step relies on, then the launcher's start.
#include <clocale>
#include <csignal>

#include "app/entry.h"

int main(int argc, char** argv)
{
    // A child that closes its end of a pipe must not end the launcher; the write fails instead.
    std::signal(SIGPIPE, SIG_IGN);
    // The archive reader returns entry names only under a UTF-8 locale.
    std::setlocale(LC_ALL, "C.UTF-8");
    return sdlfe::launcher_main(argc, argv);
}

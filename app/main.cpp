// The program entry: process-wide settings every later step relies on, then the launcher's start.
#include <clocale>

#include "app/entry.h"
#include "platform/child_process.h"

int main(int argc, char** argv)
{
    sdlfe::ignore_broken_pipe();
    // The archive reader returns entry names only under a UTF-8 locale.
    std::setlocale(LC_ALL, "C.UTF-8");
    return sdlfe::launcher_main(argc, argv);
}

// Serves the files of one folder over HTTP on 127.0.0.1 until its standard input closes, for
// benchmarks and tests that run the server as a separate program. Prints "port N" once it listens.
//   http_serve_folder FOLDER
#include <cstdio>
#include <unistd.h>

#include "support/http_server.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: http_serve_folder FOLDER\n");
        return 2;
    }
    fl3test::HttpServer server;
    server.serve_folder(argv[1]);
    std::printf("port %d\n", server.port());
    std::fflush(stdout);
    char buffer[256];
    while (read(0, buffer, sizeof buffer) > 0) {}
    return 0;
}

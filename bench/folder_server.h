// The test suite's folder server (build/tests/http_serve_folder) run as a child process for the
// benchmarks that download: it serves a folder on 127.0.0.1 and says its port on its first line;
// it is killed when the holder goes.
#pragma once

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_process.h>
#include <SDL3/SDL_timer.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace bench {

class FolderServer {
public:
    FolderServer() = default;
    FolderServer(const FolderServer&) = delete;
    FolderServer& operator=(const FolderServer&) = delete;
    ~FolderServer()
    {
        if (process == nullptr)
            return;
        SDL_KillProcess(process, true);
        SDL_WaitProcess(process, true, nullptr);
        SDL_DestroyProcess(process);
    }

    // Starts the server on the folder; false (with a line on standard error) when it does not say
    // its port within 5 s.
    bool start(const std::filesystem::path& folder)
    {
        const char* base = SDL_GetBasePath();
        std::string program = std::string(base != nullptr ? base : "./") + "../tests/http_serve_folder";
        std::string root = folder.string();
        const char* args[] = {program.c_str(), root.c_str(), nullptr};
        process = SDL_CreateProcess(args, true);
        if (process == nullptr) {
            std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), SDL_GetError());
            return false;
        }
        std::string said;
        for (Uint64 until = SDL_GetTicks() + 5000; said.find('\n') == std::string::npos && SDL_GetTicks() < until;) {
            char buffer[64];
            std::size_t got = SDL_ReadIO(SDL_GetProcessOutput(process), buffer, sizeof buffer);
            said.append(buffer, got);
            if (got == 0)
                SDL_Delay(10);
        }
        if (std::sscanf(said.c_str(), "port %d", &port) != 1) {
            std::fprintf(stderr, "the folder server did not say its port\n");
            return false;
        }
        return true;
    }

    // "http://127.0.0.1:<port>/".
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

    int port = 0;

private:
    SDL_Process* process = nullptr;
};

} // namespace bench

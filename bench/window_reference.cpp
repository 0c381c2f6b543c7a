// The reference for the launcher's start: a bare SDL program that opens a window, presents one
// cleared frame and says so on standard output. bench_launcher_window times it beside the launcher.
#include <SDL3/SDL.h>

#include <cstdio>

int main()
{
    if (!SDL_Init(SDL_INIT_VIDEO))
        return 1;
    SDL_Window* window = SDL_CreateWindow("reference", 1280, 720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, nullptr) : nullptr;
    if (!renderer)
        return 1;
    SDL_SetRenderDrawColor(renderer, 10, 10, 14, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    std::printf("first frame shown\n");
    std::fflush(stdout);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

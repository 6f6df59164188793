// The floor of the window start-up: a bare SDL program that opens a window
// and a renderer with the flags the game uses (bench/window_start times it
// against the game's start to its first frame). It draws one cleared frame,
// presents it and ends; nothing else (no world, no assets, no sound).
//
//   bare_window [--no-vsync]
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    bool vsync = true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--no-vsync") == 0) vsync = false;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Vorlix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    SDL_SetRenderDrawColor(renderer, 20, 24, 40, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    // As the game says it with --stats (bench/window_start times the line).
    std::printf("first frame presented\n");
    std::fflush(stdout);
    std::fprintf(stderr, "bare_window: renderer %s\n", info.name);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

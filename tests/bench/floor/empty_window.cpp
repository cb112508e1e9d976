// The floor under the lobby's start: a program that links only SDL, and shows as many black frames as its argument
// says.
#include <cstdio>
#include <cstdlib>

#include <SDL.h>

namespace {

constexpr int kWidth = 1136;
constexpr int kHeight = 640;

}  // namespace

int main(int argc, char** argv) {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (SDL_CreateWindowAndRenderer(kWidth, kHeight, SDL_WINDOW_RESIZABLE, &window, &renderer) != 0) {
        std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
        return EXIT_FAILURE;
    }
    for (int frames = argc > 1 ? std::atoi(argv[1]) : 1; frames > 0; --frames) {
        SDL_PumpEvents();
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return EXIT_SUCCESS;
}

// The least an SDL program does to show a first picture with text, the yardstick of the game's
// headless start: SDL's dummy video driver, a software renderer of 1536x1024, one line drawn with
// SDL_ttf in DejaVu Sans, presented once, then exit. Timed as a whole process beside
// `game --headless --frames=1` (see the README).
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>

int main(int, char**) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    if (TTF_Init() != 0) return 1;
    SDL_Window* win = SDL_CreateWindow("minimal", 0, 0, 1536, 1024, 0);
    if (!win) return 1;
    SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!r) return 1;
    TTF_Font* font = TTF_OpenFont(DEJAVU_SANS_PATH, 32);
    if (!font) {
        std::fprintf(stderr, "%s\n", TTF_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(r, 20, 16, 30, 255);
    SDL_RenderClear(r);
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Jugar", SDL_Color{255, 240, 200, 255});
    SDL_Texture* tex = text ? SDL_CreateTextureFromSurface(r, text) : nullptr;
    if (!tex) return 1;
    SDL_Rect dst{700, 480, text->w, text->h};
    SDL_RenderCopy(r, tex, nullptr, &dst);
    SDL_RenderPresent(r);
    SDL_DestroyTexture(tex);
    SDL_FreeSurface(text);
    TTF_CloseFont(font);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(win);
    TTF_Quit();
    SDL_Quit();
    return 0;
}

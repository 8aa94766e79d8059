// The yardstick for the window host's CPU use: a plain SDL program that shows
// a picture of the title show's size, scaled to the same 4:3 area of a window
// of the same size, through SDL's window framebuffer (no renderer).
// Usage: plain_present RATE SECONDS   (RATE 0: one picture, then only events)
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: plain_present RATE SECONDS\n");
        return 2;
    }
    double rate = std::atof(argv[1]), seconds = std::atof(argv[2]);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");   // the display's own framebuffer, not OpenGL
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("plain_present", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                                     SDL_WINDOW_RESIZABLE);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 360, 480, 32, SDL_PIXELFORMAT_XRGB8888);
    if (!w || !picture) return 1;
    Uint64 start = SDL_GetTicks64(), end = start + Uint64(seconds * 1000);
    for (int frame = 0; SDL_GetTicks64() < end; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) end = 0;
        if (rate > 0 || frame == 0) {
            // A moving gradient: every frame a different picture.
            SDL_LockSurface(picture);
            for (int y = 0; y < picture->h; ++y) {
                Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) + y * picture->pitch);
                for (int x = 0; x < picture->w; ++x) row[x] = Uint32((x + frame) & 255) << 16 | Uint32(y & 255) << 8;
            }
            SDL_UnlockSurface(picture);
            SDL_Surface* screen = SDL_GetWindowSurface(w);
            int scale_w = screen->w, scale_h = screen->w * 3 / 4;
            if (scale_h > screen->h) scale_h = screen->h, scale_w = screen->h * 4 / 3;
            SDL_Rect to{(screen->w - scale_w) / 2, (screen->h - scale_h) / 2, scale_w, scale_h};
            SDL_FillRect(screen, nullptr, 0);
            SDL_BlitScaled(picture, nullptr, screen, &to);
            SDL_UpdateWindowSurface(w);
        }
        if (rate > 0) {
            Uint64 next = start + Uint64((frame + 1) * 1000 / rate);
            Uint64 now = SDL_GetTicks64();
            if (next > now) SDL_Delay(Uint32(next - now));
        } else {
            SDL_WaitEventTimeout(nullptr, int(end - SDL_GetTicks64()) > 0 ? int(end - SDL_GetTicks64()) : 1);
        }
    }
    SDL_FreeSurface(picture);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

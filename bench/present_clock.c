// Preloaded into the game by first_frame.sh: at the second present (the
// first is the black one before the first frame) it prints the wall clock,
// in nanoseconds, as "FIRST_FRAME_AT <ns>" on standard error.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

void SDL_RenderPresent(void* renderer) {
    static void (*present)(void*);
    static int presents;
    if (!present) present = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    present(renderer);
    if (++presents == 2) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        fprintf(stderr, "FIRST_FRAME_AT %lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    }
}

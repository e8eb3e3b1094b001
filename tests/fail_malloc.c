/* Preloaded into the program by the tests (LD_PRELOAD, with glibc): malloc
 * returns NULL, as it does when memory runs out, for every request of
 * exactly SITEPATTERNS_FAIL_MALLOC bytes, or for every request when it is
 * "all", as when memory has run out before the program starts, or for the
 * N-th request of the run alone when it is "#N", and hands every other
 * request to the C library's own allocator. So does aligned_alloc, which
 * C++'s aligned new asks.
 *
 * Requests stop failing once main returns: what runs after it is not the
 * program's own, and a build with --coverage writes its counts then, with
 * memory from malloc that it does not check. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);

typedef int Main(int argc, char** argv, char** envp);
typedef int StartMain(Main* main, int argc, char** argv, void (*init)(void), void (*fini)(void),
                      void (*rtld_fini)(void), void* stack_end);

static Main* program_main;
static int main_started;
static int main_returned;
static unsigned long long requests;

static int failing(size_t size) {
    const char* failing = getenv("SITEPATTERNS_FAIL_MALLOC");
    if (main_returned || failing == NULL) return 0;
    if (failing[0] == '#') return main_started && ++requests == strtoull(failing + 1, NULL, 10);
    return strcmp(failing, "all") == 0 || strtoull(failing, NULL, 10) == size;
}

void* malloc(size_t size) { return failing(size) ? NULL : __libc_malloc(size); }

void* aligned_alloc(size_t alignment, size_t size) {
    return failing(size) ? NULL : __libc_memalign(alignment, size);
}

static int watched_main(int argc, char** argv, char** envp) {
    main_started = 1;
    const int status = program_main(argc, argv, envp);
    main_returned = 1;
    return status;
}

int __libc_start_main(Main* main, int argc, char** argv, void (*init)(void), void (*fini)(void),
                      void (*rtld_fini)(void), void* stack_end) {
    /* ISO C has no cast from dlsym's object pointer to a function's. */
    void* symbol = dlsym(RTLD_NEXT, "__libc_start_main");
    if (symbol == NULL) abort();
    StartMain* start = NULL;
    memcpy(&start, &symbol, sizeof start);
    program_main = main;
    return start(watched_main, argc, argv, init, fini, rtld_fini, stack_end);
}

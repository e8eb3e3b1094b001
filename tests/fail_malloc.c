/* Preloaded into the program by the tests (LD_PRELOAD, with glibc): malloc
 * returns NULL, as it does when memory runs out, for every request of
 * exactly SITEPATTERNS_FAIL_MALLOC bytes, or for every request when it is
 * "all", as when memory has run out before the program starts, and hands
 * every other request to the C library's own allocator. So does
 * aligned_alloc, which C++'s aligned new asks. */
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);

static int failing(size_t size) {
    const char* failing = getenv("SITEPATTERNS_FAIL_MALLOC");
    return failing != NULL && (strcmp(failing, "all") == 0 || strtoull(failing, NULL, 10) == size);
}

void* malloc(size_t size) { return failing(size) ? NULL : __libc_malloc(size); }

void* aligned_alloc(size_t alignment, size_t size) {
    return failing(size) ? NULL : __libc_memalign(alignment, size);
}

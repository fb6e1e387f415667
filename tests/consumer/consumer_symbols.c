/*
 * Loads each installed library by file name, as a host that does not link
 * them does, and looks up every export by the symbol name its generated
 * <lib>_symbols.h gives, C++-linkage exports included.
 */
#include <dlfcn.h>
#include <duvlin_symbols.h>
#include <fendral_symbols.h>
#include <lumbro_symbols.h>
#include <ranoke_symbols.h>
#include <stdio.h>
#include <vesmar_symbols.h>

struct Export {
    const char* declaration;
    const char* symbol;
};

#define ENTRY(name, declaration, symbol) {declaration, symbol},
static const struct Export duvlin[] = {DUVLIN_SYMBOLS(ENTRY)};
static const struct Export fendral[] = {FENDRAL_SYMBOLS(ENTRY)};
static const struct Export lumbro[] = {LUMBRO_SYMBOLS(ENTRY)};
static const struct Export ranoke[] = {RANOKE_SYMBOLS(ENTRY)};
static const struct Export vesmar[] = {VESMAR_SYMBOLS(ENTRY)};

/* The number of exports of `path` that dlsym does not find, or -1. */
static int Missing(const char* path, const struct Export* exports, int count) {
    int missing = 0;
    void* lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "cannot load %s: %s\n", path, dlerror());
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        if (!dlsym(lib, exports[i].symbol)) {
            fprintf(stderr, "%s: no symbol %s for %s\n", path, exports[i].symbol, exports[i].declaration);
            ++missing;
        }
    }
    dlclose(lib);
    return missing;
}

int main(void) {
    int failed = 0;
    failed |= Missing(DUVLIN_PATH, duvlin, DUVLIN_SYMBOL_COUNT) != 0;
    failed |= Missing(FENDRAL_PATH, fendral, FENDRAL_SYMBOL_COUNT) != 0;
    failed |= Missing(LUMBRO_PATH, lumbro, LUMBRO_SYMBOL_COUNT) != 0;
    failed |= Missing(RANOKE_PATH, ranoke, RANOKE_SYMBOL_COUNT) != 0;
    failed |= Missing(VESMAR_PATH, vesmar, VESMAR_SYMBOL_COUNT) != 0;
    /* A C++-linkage export by its named constant. */
    void* lib = dlopen(RANOKE_PATH, RTLD_NOW | RTLD_LOCAL);
    failed |= !lib || !dlsym(lib, RANOKE_SYMBOL_RNK_Sort);
    if (lib) dlclose(lib);
    if (failed) return 1;
    printf("consumer (symbols): %d exports found\n", DUVLIN_SYMBOL_COUNT + FENDRAL_SYMBOL_COUNT + LUMBRO_SYMBOL_COUNT +
                                                         RANOKE_SYMBOL_COUNT + VESMAR_SYMBOL_COUNT);
    return 0;
}

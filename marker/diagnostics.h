/*
 * diagnostics.h - Vesmar's assertions and trace lines.
 *
 * Both exist only in a diagnostic build (VESMAR_DIAGNOSTICS defined, CMake
 * option of the same name): an assertion that fails writes the module and
 * line to standard error and aborts; trace lines go to standard error. In a
 * release build both compile to nothing: every asserted case is also handled
 * safely by the code that follows the assertion.
 */
#ifndef VESMAR_DIAGNOSTICS_H
#define VESMAR_DIAGNOSTICS_H

#if defined(VESMAR_DIAGNOSTICS) && VESMAR_DIAGNOSTICS

#include <cstdio>
#include <cstdlib>

#define VESMAR_ASSERT(cond)                                                                                       \
    do {                                                                                                          \
        if (!(cond)) {                                                                                            \
            std::fprintf(stderr, "Vesmar assertion failed: %s, module %s, line %d\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                                                         \
        }                                                                                                         \
    } while (0)

#define VESMAR_TRACE(...) std::fprintf(stderr, __VA_ARGS__)

#else

#define VESMAR_ASSERT(cond) ((void)0)
#define VESMAR_TRACE(...) ((void)0)

#endif

#endif  // VESMAR_DIAGNOSTICS_H

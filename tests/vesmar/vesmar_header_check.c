/* vesmar.h compiles as C together with the other extern "C" header, and its
 * declarations give the function types a C host loads by name. */
#include <lumbro.h>
#include <vesmar.h>

typedef int (*VesmarAllocFn)(int*, int, int, int);
typedef int (*VesmarFindMarkerFn)(int, unsigned char*);

VesmarAllocFn vesmar_header_check_alloc(void) { return &VesmarAlloc; }
VesmarFindMarkerFn vesmar_header_check_find(void) { return &VesmarFindMarker; }

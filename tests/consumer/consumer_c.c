/* The C interface of the extern "C" libraries, used from C. */
#include <lumbro.h>
#include <vesmar.h>

#include <stdio.h>

int main(void) {
    unsigned char image[4] = {10, 100, 200, 250};
    int threshold = 128;
    int invert = 1;
    int handle = 0;
    SetThreshParam(0, &threshold);
    SetThreshParam(1, &invert);
    if (GlobalBinarize(image, image, 4, 1, 2) != 1) return 1;
    if (image[0] != 255 || image[1] != 255 || image[2] != 0 || image[3] != 0) return 1;
    if (VesmarAlloc(&handle, 2, 64, 48) != 1 || VesmarFree(handle) != 1) return 2;
    puts("consumer (C): ok");
    return 0;
}

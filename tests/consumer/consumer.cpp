// Includes every public header in one translation unit and calls each library.
#include <duvlin.h>
#include <fendral.h>
#include <lumbro.h>
#include <ranoke.h>
#include <vesmar.h>

#include <cstdio>

// Gives each library its own nonzero exit code, 1 to 5, so the process status alone tells which
// one failed.
int main() {
    unsigned char image[4] = {10, 100, 200, 250};
    int threshold = 128;
    if (SetThreshParam(0, &threshold) != 1) return 1;
    if (GlobalBinarize(image, image, 4, 1, 2) != 1) return 1;
    // Input and output are one buffer, so the 128 split of 10, 100, 200 and 250 must work in
    // place.
    if (image[0] != 0 || image[1] != 0 || image[2] != 255 || image[3] != 255) return 1;

    int values[5] = {3, 1, 4, 1, 5};
    RNK_Sort(values, 0, 4, 1);
    for (int i = 1; i < 5; ++i)
        if (values[i - 1] > values[i]) return 2;

    double data[4] = {2.0, 9.0, -1.0, 4.0};
    FDV_DataSort(data, 4, 1);
    // Ascending order is -1, 2, 4, 9, so the two ends show the direction.
    if (data[0] != -1.0 || data[3] != 9.0) return 3;

    int handle = 0;
    if (VesmarAlloc(&handle, 2, 640, 480) != 1) return 4;
    if (VesmarFree(handle) != 1) return 4;

    int a = 0, b = 0, c = 0;
    if (DuvlinGetParam(1, &a, &b, &c) != 1) return 5;

    std::puts("consumer: ok");
    return 0;
}

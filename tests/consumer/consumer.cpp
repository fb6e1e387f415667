// Includes every public header in one translation unit and calls a library.
#include <lumbro.h>

#include <cstdio>

int main() {
    unsigned char image[4] = {10, 100, 200, 250};
    int threshold = 128;
    if (SetThreshParam(0, &threshold) != 1) return 1;
    if (GlobalBinarize(image, image, 4, 1, 2) != 1) return 1;
    if (image[0] != 0 || image[1] != 0 || image[2] != 255 || image[3] != 255) return 1;
    std::puts("consumer: ok");
    return 0;
}

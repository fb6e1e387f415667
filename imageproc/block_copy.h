/*
 * block_copy.h - the block copy behind RNK_GetImageBlock in its fast and
 * reference forms, for the tests that hold the two equal.
 */
#ifndef RANOKE_BLOCK_COPY_H
#define RANOKE_BLOCK_COPY_H

#include <cstdint>

namespace ranoke::filters {

// Copies the blockWidth x blockHeight block at (x, y) of an image whose rows
// are `stride` bytes apart into dst (rows blockWidth bytes apart). The block
// lies inside the image, both sizes are positive, and the buffers do not
// overlap.
void CopyImageBlock(const uint8_t* src, int64_t stride, uint8_t* dst, int x, int y, int blockWidth, int blockHeight);
void CopyImageBlockReference(const uint8_t* src, int64_t stride, uint8_t* dst, int x, int y, int blockWidth,
                             int blockHeight);

}  // namespace ranoke::filters

#endif  // RANOKE_BLOCK_COPY_H

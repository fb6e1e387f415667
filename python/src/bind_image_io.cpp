/*
 * bind_image_io.cpp - visionsuite.read_image: image files to 8-bit gray by
 * the reader that visiontool uses (tools/common, libvips), so that the tool
 * and the package see the same gray values for the same file.
 *
 * Built without the reader, read_image raises RuntimeError saying so.
 */
#include "binding_support.h"

#if defined(VISIONSUITE_HAVE_IMAGE_IO)
#include "gray_image_io.h"
#endif

namespace visionsuite {

void BindImageIo(py::module_& m) {
#if defined(VISIONSUITE_HAVE_IMAGE_IO)
    m.attr("have_image_reader") = true;
    m.def(
        "read_image",
        [](const std::string& path, int bits, int page) {
            if (bits < 1 || bits > 16) ValueFail("bits: expected 1..16, got " + std::to_string(bits));
            if (page < 0) ValueFail("page: expected 0 or more, got " + std::to_string(page));
            vision_io::GrayImage image;
            try {
                py::gil_scoped_release release;
                vision_io::ReadOptions options;
                options.bits = bits;
                options.page = page;
                image = vision_io::ReadGray(path, options);
            } catch (const vision_io::ImageError& e) {
                ValueFail(e.what());
            }
            py::array_t<uint8_t> out({py::ssize_t(image.height), py::ssize_t(image.width)});
            std::copy(image.pixels.begin(), image.pixels.end(), out.mutable_data());
            return out;
        },
        py::arg("path"), py::arg("bits") = 16, py::arg("page") = 0);
#else
    m.attr("have_image_reader") = false;
    m.def(
        "read_image",
        [](const std::string&, int, int) -> py::object {
            throw std::runtime_error("read_image: this build has no image reader (vision_image_io was not built)");
        },
        py::arg("path"), py::arg("bits") = 16, py::arg("page") = 0);
#endif
}

}  // namespace visionsuite

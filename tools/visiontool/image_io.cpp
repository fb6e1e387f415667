/*
 * image_io.cpp - visiontool's side of the shared image reader: options,
 * standard input and output, and image errors turned into ToolErrors.
 */
#include "image_io.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "output.h"
#include "tool_error.h"

namespace visiontool {

namespace {

// Connects paths and "-" to the shared reader and writer, and rethrows their ImageErrors as
// ToolErrors with the failure exit code. ReadImage takes its bytes from a file or from
// ReadStandardInput, reports any gray conversion through NoteConversion and returns the tool's own
// GrayImage; WriteImage goes the other way, with the format chosen by OutputFormatOf. Both
// directions depend on the one Settings() object, which has to be filled from the command line
// before the first image is handled.
std::string LowerExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "run.1/image" has no extension, while
    // "run.1/image.TIF" gives "tif".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    // The cast is needed because tolower is undefined for negative char values, which bytes of
    // non-ASCII names can be.
    for (char& c : ext) c = char(std::tolower((unsigned char)c));
    return ext;
}

std::vector<uint8_t> ReadStandardInput() {
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    for (;;) {
        // A pipe may deliver fewer bytes than asked for, so only 0 means the end; a read
        // interrupted by a signal is simply repeated.
        ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw ToolError(std::string("cannot read standard input: ") + std::strerror(errno), kExitFailure);
        if (n == 0) return bytes;
        bytes.insert(bytes.end(), buf, buf + n);
    }
}

// "visiontool: note: FILE: how it was turned into gray", once per kind of
// conversion in a run (unless --quiet).
void NoteConversion(const std::string& path, const std::string& conversion) {
    static std::set<std::string> told;
    // The insert doubles as the test for a repeat. The set is keyed by the conversion alone, so
    // only the first file that needed it is named.
    if (conversion.empty() || !told.insert(conversion).second || Quiet()) return;
    std::fprintf(stderr, "visiontool: note: %s: %s\n", path.c_str(), conversion.c_str());
}

}  // namespace

// One object for the whole run, returned by reference so that main can bind the global options
// straight to its fields.
ImageSettings& Settings() {
    static ImageSettings settings;
    return settings;
}

std::string OutputFormatOf(const std::string& path) {
    if (path == "-") {
        if (Settings().stdout_format.empty())
            throw ToolError("an output to standard output (-) needs --format png, pgm or tif");
        return Settings().stdout_format;
    }
    std::string ext = LowerExtension(path);
    if (ext == "tiff") ext = "tif";
    if (ext != "png" && ext != "pgm" && ext != "tif")
        throw ToolError("cannot write " + path + ": the name must end in .png, .pgm or .tif");
    return ext;
}

GrayImage ReadImage(const std::string& path) {
    vision_io::GrayImage in;
    std::string conversion;
    try {
        if (path == "-") {
            std::vector<uint8_t> bytes = ReadStandardInput();
            try {
                in = vision_io::ReadGrayBuffer(bytes.data(), bytes.size(), Settings().read, &conversion);
            } catch (const vision_io::ImageError& e) {
                std::string text = e.what();
                // Swaps the 10 characters of "image data" for the real source: "image data: too
                // short" would become "standard input: too short".
                if (text.rfind("image data", 0) == 0) text = "standard input" + text.substr(10);
                throw ToolError(text, kExitFailure);
            }
        } else {
            in = vision_io::ReadGray(path, Settings().read, &conversion);
        }
    } catch (const vision_io::ImageError& e) {
        throw ToolError(e.what(), kExitFailure);
    }
    NoteConversion(path, conversion);
    GrayImage out;
    out.width = in.width;
    out.height = in.height;
    // Moves the pixel buffer instead of copying it; in must not be used after this.
    out.pixels = std::move(in.pixels);
    return out;
}

void WriteImage(const std::string& path, const GrayImage& image) {
    vision_io::GrayImage out{image.width, image.height, image.pixels};
    try {
        // The format is worked out before WriteGray starts, so an unusable extension throws with
        // nothing written.
        vision_io::WriteGray(path, out, OutputFormatOf(path));
    } catch (const vision_io::ImageError& e) {
        throw ToolError(e.what(), kExitFailure);
    }
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    try {
        vision_io::WriteFileAtomically(path, bytes);
    } catch (const vision_io::ImageError& e) {
        throw ToolError(e.what(), kExitFailure);
    }
}

// Ranges from 0 for an image without pixels to 256; the pixels 0, 255, 0 give 2.
int DistinctValues(const GrayImage& image) {
    bool seen[256] = {};
    int n = 0;
    for (uint8_t v : image.pixels)
        if (!seen[v]) {
            seen[v] = true;
            ++n;
        }
    return n;
}

}  // namespace visiontool

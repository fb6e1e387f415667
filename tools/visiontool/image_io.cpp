/*
 * image_io.cpp - PGM and PNG files: reading into 8-bit gray, writing gray and
 * RGB, always through a temporary file that is renamed into place.
 *
 * PNG goes through libpng; its errors arrive in an error callback that jumps
 * back to the single setjmp of the read or write routine, whose whole mutable
 * state lives in a record owned by the caller, so nothing is lost or leaked.
 */
#include "image_io.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "tool_error.h"

namespace visiontool {

namespace {

std::string ErrnoText() { return std::strerror(errno); }

std::string LowerExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot);
    for (char& c : ext) c = char(std::tolower((unsigned char)c));
    return ext;
}

void CheckSize(const std::string& path, long long w, long long h) {
    if (w <= 0 || h <= 0)
        throw ToolError(path + ": image has no pixels (" + std::to_string(w) + " x " + std::to_string(h) + ")",
                        kExitFailure);
    if (w > kMaxImageSide || h > kMaxImageSide || w * h > INT_MAX)
        throw ToolError(path + ": image of " + std::to_string(w) + " x " + std::to_string(h) +
                            " pixels is too large (at most " + std::to_string(kMaxImageSide) + " per side)",
                        kExitFailure);
}

// ---- Writing through a temporary file ------------------------------------

// A temporary file beside `path`; Commit() renames it over `path`, and an
// uncommitted one is removed.
class AtomicOutput {
  public:
    explicit AtomicOutput(const std::string& path) : path_(path) {
        size_t slash = path.find_last_of('/');
        std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
        std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
        temp_ = dir + "/." + base + ".tmp-XXXXXX";
        std::vector<char> name(temp_.begin(), temp_.end());
        name.push_back('\0');
        int fd = mkstemp(name.data());
        if (fd < 0) throw ToolError("cannot write " + path + ": " + ErrnoText(), kExitFailure);
        temp_ = name.data();
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
        file_ = fdopen(fd, "wb");
        if (!file_) {
            close(fd);
            unlink(temp_.c_str());
            throw ToolError("cannot write " + path + ": " + ErrnoText(), kExitFailure);
        }
    }
    ~AtomicOutput() {
        if (file_) std::fclose(file_);
        if (!committed_) unlink(temp_.c_str());
    }
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    FILE* file() { return file_; }

    void Commit() {
        bool ok = std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
        int err = errno;
        ok = (std::fclose(file_) == 0) && ok;
        if (!ok && err == 0) err = errno;
        file_ = nullptr;
        if (!ok) throw ToolError("cannot write " + path_ + ": " + std::strerror(err), kExitFailure);
        if (std::rename(temp_.c_str(), path_.c_str()) != 0)
            throw ToolError("cannot write " + path_ + ": " + ErrnoText(), kExitFailure);
        committed_ = true;
    }

  private:
    std::string path_, temp_;
    FILE* file_ = nullptr;
    bool committed_ = false;
};

// ---- PGM -----------------------------------------------------------------

// The PGM header: magic, width, height, maxval, separated by white space and
// '#' comments running to the end of the line.
class PgmScanner {
  public:
    PgmScanner(const std::vector<uint8_t>& data, size_t pos) : d_(data), pos_(pos) {}
    void SkipSpaceAndComments() {
        while (pos_ < d_.size()) {
            if (std::isspace(d_[pos_])) {
                ++pos_;
            } else if (d_[pos_] == '#') {
                while (pos_ < d_.size() && d_[pos_] != '\n' && d_[pos_] != '\r') ++pos_;
            } else {
                break;
            }
        }
    }
    // Reads a decimal number; false at the end of the data or on a non-digit.
    bool Number(long long* out) {
        SkipSpaceAndComments();
        if (pos_ >= d_.size() || !std::isdigit(d_[pos_])) return false;
        long long v = 0;
        while (pos_ < d_.size() && std::isdigit(d_[pos_])) {
            if (v < 1000000000LL) v = v * 10 + (d_[pos_] - '0');
            ++pos_;
        }
        *out = v;
        return true;
    }
    bool AtEnd() {
        SkipSpaceAndComments();
        return pos_ >= d_.size();
    }
    size_t pos() const { return pos_; }

  private:
    const std::vector<uint8_t>& d_;
    size_t pos_;
};

GrayImage ReadPgm(const std::string& path, const std::vector<uint8_t>& data) {
    const char kind = char(data[1]);
    if (kind != '2' && kind != '5')
        throw ToolError(path + ": PNM type P" + std::string(1, kind) + " is not supported (only gray PGM, P2 and P5)",
                        kExitFailure);
    PgmScanner s(data, 2);
    long long w = 0, h = 0, maxval = 0;
    if (!s.Number(&w) || !s.Number(&h) || !s.Number(&maxval))
        throw ToolError(path + ": truncated or corrupt PGM header", kExitFailure);
    if (maxval != 255)
        throw ToolError(path + ": PGM maxval " + std::to_string(maxval) + " is not supported (only 255)", kExitFailure);
    CheckSize(path, w, h);
    GrayImage img{int(w), int(h)};
    const size_t n = img.pixels.size();
    if (kind == '5') {
        size_t start = s.pos();
        if (start >= data.size() || !std::isspace(data[start]))
            throw ToolError(path + ": truncated or corrupt PGM header", kExitFailure);
        ++start;  // the single white-space byte after maxval
        size_t have = data.size() - start;
        if (have < n)
            throw ToolError(
                path + ": truncated PGM: " + std::to_string(have) + " of " + std::to_string(n) + " pixel bytes present",
                kExitFailure);
        std::copy(data.begin() + long(start), data.begin() + long(start + n), img.pixels.begin());
        return img;
    }
    for (size_t i = 0; i < n; ++i) {
        long long v = 0;
        if (!s.Number(&v)) {
            if (s.AtEnd())
                throw ToolError(path + ": truncated PGM: " + std::to_string(i) + " of " + std::to_string(n) +
                                    " pixel values present",
                                kExitFailure);
            throw ToolError(path + ": corrupt PGM: pixel value " + std::to_string(i) + " is not a number",
                            kExitFailure);
        }
        if (v > 255)
            throw ToolError(path + ": corrupt PGM: pixel value " + std::to_string(v) + " exceeds maxval 255",
                            kExitFailure);
        img.pixels[i] = uint8_t(v);
    }
    return img;
}

void WritePgm(const std::string& path, const GrayImage& img) {
    AtomicOutput out(path);
    bool ok = std::fprintf(out.file(), "P5\n%d %d\n255\n", img.width, img.height) > 0 &&
              std::fwrite(img.pixels.data(), 1, img.pixels.size(), out.file()) == img.pixels.size();
    if (!ok) throw ToolError("cannot write " + path + ": " + ErrnoText(), kExitFailure);
    out.Commit();
}

// ---- PNG -----------------------------------------------------------------

// Everything a libpng call may change lives here, outside the frame that
// calls setjmp.
struct PngState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    FILE* file = nullptr;
    std::string error;     // libpng's message, or a format refusal
    bool refused = false;  // a valid PNG in a format the tool does not read
    png_uint_32 width = 0, height = 0;
    int depth = 0, color = 0;
    std::vector<uint8_t> raw;
    std::vector<png_bytep> rows;
};

void PngErrorHandler(png_structp png, png_const_charp message) {
    auto* st = static_cast<PngState*>(png_get_error_ptr(png));
    st->error = message ? message : "unknown error";
    png_longjmp(png, 1);
}

void PngWarningHandler(png_structp, png_const_charp) {}

std::string PngFormatProblem(int color, int depth) {
    if (color == PNG_COLOR_TYPE_PALETTE) return "palette PNG is not supported (only 8-bit gray, RGB or RGBA)";
    if (depth != 8) return std::to_string(depth) + "-bit PNG is not supported (only 8-bit gray, RGB or RGBA)";
    if (color != PNG_COLOR_TYPE_GRAY && color != PNG_COLOR_TYPE_GRAY_ALPHA && color != PNG_COLOR_TYPE_RGB &&
        color != PNG_COLOR_TYPE_RGB_ALPHA)
        return "PNG colour type " + std::to_string(color) + " is not supported";
    return "";
}

// Reads the whole image into st->raw; false on any error (st->error says why).
bool ReadPngRows(PngState* st) {
    if (setjmp(png_jmpbuf(st->png))) return false;
    png_init_io(st->png, st->file);
    png_set_user_limits(st->png, kMaxImageSide, kMaxImageSide);
    png_read_info(st->png, st->info);
    int interlace = 0;
    png_get_IHDR(st->png, st->info, &st->width, &st->height, &st->depth, &st->color, &interlace, nullptr, nullptr);
    std::string problem = PngFormatProblem(st->color, st->depth);
    if (!problem.empty()) {
        st->error = problem;
        st->refused = true;
        return false;
    }
    if ((unsigned long long)st->width * st->height > INT_MAX) {
        st->error =
            "image of " + std::to_string(st->width) + " x " + std::to_string(st->height) + " pixels is too large";
        st->refused = true;
        return false;
    }
    png_set_interlace_handling(st->png);
    png_read_update_info(st->png, st->info);
    size_t rowbytes = png_get_rowbytes(st->png, st->info);
    st->raw.resize(rowbytes * st->height);
    st->rows.resize(st->height);
    for (png_uint_32 y = 0; y < st->height; ++y) st->rows[y] = st->raw.data() + size_t(y) * rowbytes;
    png_read_image(st->png, st->rows.data());
    png_read_end(st->png, nullptr);
    return true;
}

GrayImage ReadPng(const std::string& path, FILE* f) {
    PngState st;
    st.file = f;
    st.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &st, PngErrorHandler, PngWarningHandler);
    if (st.png) st.info = png_create_info_struct(st.png);
    if (!st.png || !st.info) {
        png_destroy_read_struct(&st.png, &st.info, nullptr);
        throw ToolError(path + ": out of memory reading PNG", kExitFailure);
    }
    bool ok = ReadPngRows(&st);
    png_destroy_read_struct(&st.png, &st.info, nullptr);
    if (!ok) {
        if (st.refused) throw ToolError(path + ": " + st.error, kExitFailure);
        throw ToolError(path + ": truncated or corrupt PNG (" + st.error + ")", kExitFailure);
    }
    CheckSize(path, st.width, st.height);
    GrayImage img{int(st.width), int(st.height)};
    const int channels = st.color == PNG_COLOR_TYPE_GRAY         ? 1
                         : st.color == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                         : st.color == PNG_COLOR_TYPE_RGB        ? 3
                                                                 : 4;
    const size_t n = img.pixels.size();
    const uint8_t* p = st.raw.data();
    for (size_t i = 0; i < n; ++i, p += channels) img.pixels[i] = channels >= 3 ? Luma(p[0], p[1], p[2]) : p[0];
    return img;
}

bool WritePngRows(PngState* st, int channels) {
    if (setjmp(png_jmpbuf(st->png))) return false;
    png_init_io(st->png, st->file);
    png_set_IHDR(st->png, st->info, st->width, st->height, 8, channels == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(st->png, st->info);
    png_write_image(st->png, st->rows.data());
    png_write_end(st->png, nullptr);
    return true;
}

void WritePng(const std::string& path, const uint8_t* pixels, int width, int height, int channels) {
    AtomicOutput out(path);
    PngState st;
    st.file = out.file();
    st.width = png_uint_32(width);
    st.height = png_uint_32(height);
    st.rows.resize(size_t(height));
    for (int y = 0; y < height; ++y)
        st.rows[size_t(y)] = const_cast<png_bytep>(pixels + size_t(y) * size_t(width) * size_t(channels));
    st.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &st, PngErrorHandler, PngWarningHandler);
    if (st.png) st.info = png_create_info_struct(st.png);
    bool ok = st.png && st.info && WritePngRows(&st, channels);
    png_destroy_write_struct(&st.png, &st.info);
    if (!ok)
        throw ToolError("cannot write " + path + ": " + (st.error.empty() ? "out of memory" : st.error), kExitFailure);
    out.Commit();
}

}  // namespace

ImageFormat OutputFormatOf(const std::string& path) {
    const std::string ext = LowerExtension(path);
    if (ext == ".pgm") return ImageFormat::kPgm;
    if (ext == ".png") return ImageFormat::kPng;
    throw ToolError("output " + path + ": unknown image type; the name must end in .pgm or .png");
}

GrayImage ReadImage(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        throw ToolError(path + ": is a folder, not an image file", kExitFailure);
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw ToolError("cannot read " + path + ": " + ErrnoText(), kExitFailure);
    struct Closer {
        FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{f};

    uint8_t magic[8] = {};
    size_t got = std::fread(magic, 1, sizeof magic, f);
    if (got == 0) throw ToolError(path + ": empty file", kExitFailure);
    if (got == 8 && png_sig_cmp(magic, 0, 8) == 0) {
        std::rewind(f);
        return ReadPng(path, f);
    }
    if (got >= 2 && magic[0] == 'P' && magic[1] >= '1' && magic[1] <= '7') {
        std::vector<uint8_t> data(magic, magic + got);
        uint8_t buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
        if (std::ferror(f)) throw ToolError("cannot read " + path + ": " + ErrnoText(), kExitFailure);
        return ReadPgm(path, data);
    }
    throw ToolError(path + ": not a PGM or PNG file", kExitFailure);
}

void WriteImage(const std::string& path, const GrayImage& image) {
    if (OutputFormatOf(path) == ImageFormat::kPgm)
        WritePgm(path, image);
    else
        WritePng(path, image.pixels.data(), image.width, image.height, 1);
}

void WriteRgbPng(const std::string& path, const RgbImage& image) {
    if (OutputFormatOf(path) != ImageFormat::kPng)
        throw ToolError("overlay " + path + ": overlays are written as PNG; the name must end in .png");
    WritePng(path, image.pixels.data(), image.width, image.height, 3);
}

}  // namespace visiontool

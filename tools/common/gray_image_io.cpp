/*
 * gray_image_io.cpp - the libvips reader and writer of gray_image_io.h.
 *
 * The format is recognised by the first bytes and the one libvips loader of
 * that format is called, so that no other loader (ImageMagick's delegates in
 * particular) ever sees an input; ImageMagick is only used for BMP. The loader
 * delivers the samples in their own format and bands; the conversion to 8-bit
 * gray is done here in integers, one pass over the pixels.
 */
#include "gray_image_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vips/vips8>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>

namespace vision_io {

namespace {

using vips::VImage;
using vips::VOption;

enum class Format { kPng, kJpeg, kTiff, kPnm, kWebp, kGif, kBmp, kUnknown };

// The length is passed beside each magic because several hold a zero byte, where strlen would
// stop. It is compared with n before memcmp, so input shorter than a magic is simply no match.
Format Sniff(const unsigned char* b, size_t n) {
    auto starts = [&](const char* magic, size_t len) { return n >= len && std::memcmp(b, magic, len) == 0; };
    if (starts("\x89PNG", 4)) return Format::kPng;
    if (starts("\xFF\xD8\xFF", 3)) return Format::kJpeg;
    // Little-endian (II) and big-endian (MM) files, each as classic TIFF (42, '*') and BigTIFF
    // (43, '+').
    if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4)) return Format::kTiff;
    // Accepting just P1 to P6 is what lets ParsePnmHeader take b[1] - '0' as the kind without a
    // check.
    if (n >= 2 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6') return Format::kPnm;
    // RIFF is a container that other kinds of file use too, so the form type at bytes 8 to 11
    // decides. The test n >= 12 has to come first, as it guards that read.
    if (n >= 12 && starts("RIFF", 4) && std::memcmp(b + 8, "WEBP", 4) == 0) return Format::kWebp;
    if (starts("GIF8", 4)) return Format::kGif;
    if (starts("BM", 2)) return Format::kBmp;
    return Format::kUnknown;
}

// Load passes a page number for these formats; for the others Read refuses a page above 0 before
// anything is loaded.
bool HasPages(Format f) { return f == Format::kTiff || f == Format::kWebp || f == Format::kGif; }

// libvips' warnings (a loader that meets truncated data warns, logs an error
// and goes on with black pixels) are kept here instead of being printed, and
// reported with the error they explain.
std::mutex warnings_mutex;
// One buffer for the whole process. KeepWarning, ClearDiagnostics and VipsReason each hold
// warnings_mutex while they touch it, since libvips may log from its worker threads.
std::string warnings;

void KeepWarning(const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
    std::lock_guard<std::mutex> lock(warnings_mutex);
    // The limit is tested before appending, so the text can pass 400 characters by the length of
    // one message, after which further warnings are dropped.
    if (warnings.size() < 400 && message) warnings += std::string(warnings.empty() ? "" : "; ") + message;
}

// Has to run before each libvips job: Read takes any text in the error buffer after decoding as a
// failure, so a message left by an earlier call would condemn a good image.
void ClearDiagnostics() {
    vips_error_clear();
    std::lock_guard<std::mutex> lock(warnings_mutex);
    warnings.clear();
}

// libvips' error text as one line (each distinct line once), its warnings
// after it in parentheses.
std::string VipsReason(const std::string& raw) {
    std::string text, line;
    std::istringstream lines(raw);
    std::vector<std::string> seen;
    // Trailing spaces are trimmed before the comparison with the lines seen, so "a", "b " and "b"
    // on three lines become "a; b".
    while (std::getline(lines, line)) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (line.empty() || std::find(seen.begin(), seen.end(), line) != seen.end()) continue;
        seen.push_back(line);
        text += (text.empty() ? "" : "; ") + line;
    }
    if (text.empty()) text = "libvips failed without a reason";
    std::lock_guard<std::mutex> lock(warnings_mutex);
    if (!warnings.empty()) text += " (" + warnings + ")";
    return text;
}

// Where the bytes come from: a file (by name) or memory.
struct Input {
    std::string name;  // for messages
    // Null means that the bytes are in memory at `data`. Both pointers are borrowed from the
    // caller and have to stay valid until Read has the pixels.
    const std::string* path = nullptr;
    const void* data = nullptr;
    size_t size = 0;
};

// libvips loads lazily: this opens the image and reads its header, while the pixels are decoded
// when Read calls write_to_memory. A failure can therefore show up at either point.
VImage Load(const Input& in, Format format, int page) {
    // Makes a loader fail on damaged data instead of filling in what it could not read. The
    // libvips call that receives `opt` also frees it, so each path hands it to exactly one call.
    VOption* opt = VImage::option()->set("fail_on", VIPS_FAIL_ON_ERROR);
    if (HasPages(format)) opt->set("page", page);
    if (format == Format::kBmp) {
        if (in.path) return VImage::magickload(in.path->c_str(), opt);
        // The null free function leaves the memory with the caller. The unref below gives up only
        // the reference made here.
        VipsBlob* blob = vips_blob_new(nullptr, in.data, in.size);
        VImage image = VImage::magickload_buffer(blob, opt);
        vips_area_unref(VIPS_AREA(blob));
        return image;
    }
    vips::VSource source =
        in.path ? vips::VSource::new_from_file(in.path->c_str()) : vips::VSource::new_from_memory(in.data, in.size);
    switch (format) {
        case Format::kPng:
            return VImage::pngload_source(source, opt);
        case Format::kJpeg:
            return VImage::jpegload_source(source, opt);
        case Format::kTiff:
            return VImage::tiffload_source(source, opt);
        case Format::kPnm:
            return VImage::ppmload_source(source, opt);
        case Format::kWebp:
            return VImage::webpload_source(source, opt);
        // Only GIF arrives here: BMP has returned above and Read refuses kUnknown before calling
        // Load.
        default:
            return VImage::gifload_source(source, opt);
    }
}

// ---- PNM completeness ----------------------------------------------------
// libvips reads a plain (text) PNM that ends early or holds a word that is no
// number without complaint, and reports a short binary one as a memory size;
// both are checked here from the header and the file size.

struct PnmHeader {
    int kind = 0;  // 1..6 from the magic P1..P6
    // maxval starts at 1 for the bitmaps P1 and P4, whose headers have no such field.
    long long width = 0, height = 0, maxval = 1;
    size_t data_offset = 0;  // first byte after the header
};

// The header from `b`; false when it does not hold one completely.
bool ParsePnmHeader(const unsigned char* b, size_t n, PnmHeader& h) {
    // Needs at least two bytes and a magic of P1 to P6, which Sniff has established for the
    // callers.
    h.kind = b[1] - '0';
    const int fields = (h.kind == 1 || h.kind == 4) ? 2 : 3;
    long long values[3] = {0, 0, 1};
    size_t i = 2;
    for (int f = 0; f < fields; ++f) {
        // Blanks and comments may alternate, so both are skipped until neither is left. In "P5\n#
        // x\n3 2\n255\n" the comment is passed over, the values are 3, 2 and 255, and data_offset
        // becomes 15.
        for (;;) {
            while (i < n && std::isspace(b[i])) ++i;
            if (i < n && b[i] == '#') {
                while (i < n && b[i] != '\n') ++i;
                continue;
            }
            break;
        }
        if (i >= n || !std::isdigit(b[i])) return false;
        // The digit loop below stops once v reaches 2^40, so a long run of digits cannot overflow
        // v.
        long long v = 0;
        while (i < n && std::isdigit(b[i]) && v < (1LL << 40)) v = v * 10 + (b[i++] - '0');
        values[f] = v;
    }
    // Exactly one whitespace byte ends the header. In a binary PNM the byte after it is already a
    // sample, even if its value is that of a space or a newline.
    if (i >= n || !std::isspace(b[i])) return false;
    h.width = values[0];
    h.height = values[1];
    h.maxval = values[2];
    h.data_offset = i + 1;
    return true;
}

// Why the PNM is incomplete or corrupt ("" when it is whole): `all` holds
// the whole file for a plain PNM, its first bytes for a binary one.
std::string PnmProblem(const unsigned char* all, size_t n, size_t file_size) {
    PnmHeader h;
    if (!ParsePnmHeader(all, n, h)) return "truncated or corrupt PNM header";
    const long long channels = h.kind == 3 || h.kind == 6 ? 3 : 1;
    const long long samples = h.width * h.height * channels;
    if (h.kind >= 4) {
        // P4 packs 8 pixels in a byte and pads each row to a whole byte, so a row of 10 pixels
        // takes (10 + 7) / 8 = 2 bytes. In P5 and P6 a maxval above 255 means 2 bytes a sample: 3
        // x 2 pixels of P6 take 18 bytes at maxval 255 and 36 at 65535.
        const long long bytes = h.kind == 4 ? (h.width + 7) / 8 * h.height : samples * (h.maxval > 255 ? 2 : 1);
        // Signed, so a file size below the header's end gives a negative number, shown as 0 in the
        // message, and not a huge unsigned one.
        const long long have = (long long)file_size - (long long)h.data_offset;
        // Only a shortage counts; bytes after the last sample are accepted.
        if (have < bytes)
            return "truncated PNM: " + std::to_string(std::max(0LL, have)) + " of " + std::to_string(bytes) +
                   " data bytes";
        return "";
    }
    long long count = 0;
    // The loop has no step of its own: each branch either moves i forward by at least one byte or
    // returns.
    for (size_t i = h.data_offset; i < n;) {
        if (std::isspace(all[i])) {
            ++i;
        } else if (all[i] == '#') {
            while (i < n && all[i] != '\n') ++i;
        } else if (std::isdigit(all[i])) {
            // Plain PBM may run its 0s and 1s together.
            if (h.kind == 1) {
                // One digit is one value here, so "101" counts as three values in P1 but as a
                // single number in P2 and P3.
                ++i;
            } else {
                while (i < n && std::isdigit(all[i])) ++i;
            }
            ++count;
        } else {
            return "corrupt plain PNM: '" + std::string(1, char(all[i])) + "' where a number should be";
        }
    }
    if (count < samples)
        return "truncated plain PNM: " + std::to_string(count) + " of " + std::to_string(samples) + " values";
    return "";
}

// Being noreturn, it can end a function that has a result, as in the catch block of Read.
[[noreturn]] void Refuse(const Input& in, const std::string& reason) { throw ImageError(in.name + ": " + reason); }

std::string SizeText(long long w, long long h) { return std::to_string(w) + " x " + std::to_string(h); }

// Called between Load and write_to_memory, so an image that is too large or of an unsupported kind
// is refused from its header, before memory is spent on its pixels.
void CheckHeader(const Input& in, const VImage& image, Format format, const ReadOptions& options) {
    if (image.width() > kMaxSide || image.height() > kMaxSide)
        Refuse(in, "image of " + SizeText(image.width(), image.height()) + " pixels is larger than the limit of " +
                       SizeText(kMaxSide, kMaxSide));
    if (format == Format::kTiff || format == Format::kWebp || format == Format::kGif) {
        // An image without the "n-pages" field counts as one page. Pages count from 0, so a file
        // of 2 pages accepts 0 and 1.
        int pages = image.get_typeof("n-pages") ? image.get_int("n-pages") : 1;
        if (options.page >= pages)
            Refuse(in, "page " + std::to_string(options.page) + " requested, the file holds " + std::to_string(pages) +
                           (pages == 1 ? " page" : " pages") + " (counted from 0)");
    }
    VipsBandFormat f = image.format();
    // Read relies on this: it treats whatever is not UCHAR as uint16_t samples.
    if (f != VIPS_FORMAT_UCHAR && f != VIPS_FORMAT_USHORT)
        Refuse(in, std::string("samples of format ") + vips_enum_nick(VIPS_TYPE_BAND_FORMAT, f) +
                       " are not supported (8 or 16-bit unsigned only)");
    VipsInterpretation kind = image.interpretation();
    // The band count would not catch these: CMYK has four bands and would pass for RGBA.
    if (kind == VIPS_INTERPRETATION_CMYK || kind == VIPS_INTERPRETATION_LAB || kind == VIPS_INTERPRETATION_LABS)
        Refuse(in, std::string(vips_enum_nick(VIPS_TYPE_INTERPRETATION, kind)) + " colour is not supported");
    if (image.bands() < 1 || image.bands() > 4)
        Refuse(in, std::to_string(image.bands()) + " bands are not supported (gray, gray and alpha, RGB, RGBA)");
}

// `pnm_max`: the maxval of an 8-bit PGM or PPM below 255, else 0.
template <typename Sample>
void ToGray(const Sample* src, int bands, int bits, int pnm_max, GrayImage& out) {
    // `bits` matters for 16-bit samples only and pnm_max for 8-bit ones only. The sample type
    // picks the branch at compile time.
    auto eight = [bits, pnm_max](Sample v) -> int {
        if constexpr (sizeof(Sample) == 1)
            return pnm_max > 0 ? ScaleToEight(v, unsigned(pnm_max)) : v;
        else
            return EightBitOf16(v, bits);
    };
    // The caller must have sized out.pixels to width * height; src then has to hold that many
    // pixels of `bands` interleaved samples without padding between rows.
    const size_t n = out.pixels.size();
    for (size_t i = 0; i < n; ++i, src += bands) {
        if (bands < 3)
            out.pixels[i] = uint8_t(eight(src[0]));  // alpha, if any, is dropped
        else
            out.pixels[i] = GrayOfRgb(eight(src[0]), eight(src[1]), eight(src[2]));
    }
}

// What the conversion to 8-bit gray did, in words.
std::string Conversion(const VImage& image, int bits, int pnm_max) {
    // Has to be given the same bits and maxval as ToGray, or the text describes another
    // conversion. It stays empty when 8-bit gray samples were taken as they are.
    std::vector<std::string> steps;
    if (image.get_typeof("palette-bit-depth")) steps.push_back("palette expanded");
    if (image.format() == VIPS_FORMAT_USHORT) {
        // With bits = 12, for instance, the text says v >> 4.
        steps.push_back(bits > 8
                            ? "16-bit samples with " + std::to_string(bits) + " significant bits to 8 bits by v >> " +
                                  std::to_string(bits - 8)
                            : "16-bit samples with " + std::to_string(bits) + " significant bits scaled to 0..255");
    }
    if (pnm_max > 0) steps.push_back("maxval " + std::to_string(pnm_max) + " scaled to 255");
    if (image.bands() == 2 || image.bands() == 4) steps.push_back("alpha dropped");
    // The formula is spelled out as text, so a change to GrayOfRgb has to be repeated here.
    if (image.bands() >= 3) steps.push_back("colour to gray by (299 R + 587 G + 114 B + 500) / 1000");
    std::string text;
    for (const std::string& s : steps) text += (text.empty() ? "" : "; ") + s;
    return text;
}

// The common part of both readers. `head` serves only to recognise the format; Load goes back to
// the path or the memory in `in`. The caller works out pnm_problem beforehand, as it knows the
// full size. Requests that can be refused without libvips are refused before it is started.
GrayImage Read(const Input& in, const unsigned char* head, size_t head_size, const ReadOptions& options,
               const std::string& pnm_problem, std::string* conversion) {
    if (options.bits < 1 || options.bits > 16) Refuse(in, "bits must be 1 to 16, not " + std::to_string(options.bits));
    if (options.page < 0) Refuse(in, "page must be 0 or more, not " + std::to_string(options.page));
    Format format = Sniff(head, head_size);
    if (format == Format::kUnknown) Refuse(in, "not a PNG, JPEG, TIFF, PNM, BMP, WebP or GIF file");
    if (format == Format::kPnm && !pnm_problem.empty()) Refuse(in, pnm_problem);
    if (!HasPages(format) && options.page > 0)
        Refuse(in, "page " + std::to_string(options.page) + " requested, the file holds 1 page (counted from 0)");
    // Initialize comes first because it installs the handler that collects warnings; clearing then
    // makes sure that old messages are not blamed on this image.
    Initialize("vision_io");
    ClearDiagnostics();
    try {
        VImage image = Load(in, format, options.page);
        CheckHeader(in, image, format, options);
        size_t size = 0;
        void* raw = image.write_to_memory(&size);
        // Decoding can return pixels although a loader has logged an error, so a buffer that is
        // not empty counts as failure too.
        std::string logged = vips_error_buffer();
        if (!logged.empty()) {
            // Refuse throws and `raw` is a plain pointer, so it is freed first.
            g_free(raw);
            Refuse(in, VipsReason(logged));
        }
        GrayImage out;
        out.width = image.width();
        out.height = image.height();
        out.pixels.resize(size_t(out.width) * size_t(out.height));
        int max = format == Format::kPnm && image.get_typeof("ppm-max-value") ? image.get_int("ppm-max-value") : 0;
        // Zero means no scaling: 16-bit samples go by options.bits, and a maxval of 255 already
        // fills the range. A PGM with maxval 15 keeps 15, which ToGray hands to ScaleToEight.
        if (image.format() != VIPS_FORMAT_UCHAR || max >= 255) max = 0;
        if (image.format() == VIPS_FORMAT_UCHAR)
            ToGray(static_cast<const uint8_t*>(raw), image.bands(), options.bits, max, out);
        else
            ToGray(static_cast<const uint16_t*>(raw), image.bands(), options.bits, 0, out);
        if (conversion) *conversion = Conversion(image, options.bits, max);
        g_free(raw);
        return out;
    } catch (const vips::VError& e) {
        Refuse(in, VipsReason(e.what()));
    }
}

std::string Lower(std::string s) {
    // tolower is undefined for negative values, which a plain char above 127 can be; hence the
    // cast.
    for (char& c : s) c = char(std::tolower((unsigned char)c));
    return s;
}

// The saver's suffix for a format name or a path's extension; empty if none.
std::string SaverSuffix(const std::string& format) {
    // Case and one leading dot are ignored, so "TIFF", ".tif" and "tif" all give ".tif".
    std::string f = Lower(format);
    if (!f.empty() && f[0] == '.') f.erase(0, 1);
    if (f == "png") return ".png";
    if (f == "pgm") return ".pgm";
    if (f == "tif" || f == "tiff") return ".tif";
    return "";
}

std::string Extension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "a.b/c" has no extension, while "a/c.PGM"
    // gives ".PGM", dot included.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return path.substr(dot);
}

// write may take only part of the bytes, so the rest is offered again from `done`. The descriptor
// stays open for the caller.
void WriteAll(int fd, const std::vector<uint8_t>& bytes, const std::string& name) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A result of 0 is an error as well, since retrying without progress could loop for ever.
        if (n <= 0) throw ImageError("cannot write " + name + ": " + std::strerror(errno));
        done += size_t(n);
    }
}

// `bytes` into a temporary file beside `path`, renamed over it once complete.
void WriteAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    size_t slash = path.find_last_of('/');
    // The temporary file goes into the target's own folder because rename cannot cross file
    // systems. For "/a.png" the length of 1 keeps the root "/"; for "a.png" the folder is ".".
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp = dir + "/." + base + ".tmp-XXXXXX";
    // mkstemp replaces the X's in place, so from here on `temp` is the real name that rename and
    // unlink need.
    int fd = mkstemp(temp.data());
    if (fd < 0) throw ImageError("cannot write " + path + ": " + std::strerror(errno));
    try {
        // The umask can only be read by setting it, so it is set to 0 and put back at once.
        // mkstemp creates the file readable by its owner alone; fchmod gives it the usual mode
        // instead, 0644 for a umask of 022.
        mode_t mask = umask(0);
        umask(mask);
        if (fchmod(fd, 0666 & ~mask) != 0) throw ImageError("cannot write " + path + ": " + std::strerror(errno));
        WriteAll(fd, bytes, path);
        // close can report a write error that was held back, so it is checked before the rename
        // puts the new file in place. Setting fd to -1 on either outcome keeps the handler below
        // from closing it twice.
        if (::close(fd) != 0) {
            fd = -1;
            throw ImageError("cannot write " + path + ": " + std::strerror(errno));
        }
        fd = -1;
        if (std::rename(temp.c_str(), path.c_str()) != 0)
            throw ImageError("cannot write " + path + ": " + std::strerror(errno));
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
}

}  // namespace

void Initialize(const char* argv0) {
    static std::once_flag once;
    // Only the first successful call counts, and later values of argv0 are ignored. If the start
    // throws, call_once stays open and the next call tries again.
    std::call_once(once, [argv0] {
        if (VIPS_INIT(argv0 ? argv0 : "vision_io") != 0)
            throw ImageError(std::string("cannot start libvips: ") + vips_error_buffer());
        // Loads are never served from libvips' cache: a file may change between reads.
        vips_cache_set_max(0);
        g_log_set_handler("VIPS", GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE), KeepWarning, nullptr);
        // libvips' threads are joined and its caches freed when the program ends.
        std::atexit([] { vips_shutdown(); });
    });
}

GrayImage ReadGray(const std::string& path, const ReadOptions& options) { return ReadGray(path, options, nullptr); }

GrayImage ReadGrayBuffer(const void* data, size_t size, const ReadOptions& options) {
    return ReadGrayBuffer(data, size, options, nullptr);
}

GrayImage ReadGray(const std::string& path, const ReadOptions& options, std::string* conversion) {
    Input in;
    in.name = path;
    in.path = &path;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ImageError(path + ": " + std::strerror(errno));
    struct stat st {};
    // open succeeds on a folder when reading only, so folders have to be told apart here.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw ImageError(path + ": is a folder");
    }
    // The first 4 KiB (the whole file for a plain PNM, which is checked here).
    std::vector<unsigned char> head(4096);
    size_t n = 0;
    for (;;) {
        // The buffer is full. Most formats need no more than these 4096 bytes; for a plain PNM it
        // doubles to 8192, 16384 and so on, until the file ends or 2^30 bytes are held.
        if (n == head.size()) {
            const bool plain = n >= 2 && head[0] == 'P' && head[1] >= '1' && head[1] <= '3';
            if (!plain || n >= (size_t(1) << 30)) break;
            head.resize(n * 2);
        }
        const ssize_t got = ::read(fd, head.data() + n, head.size() - n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        n += size_t(got);
    }
    ::close(fd);
    if (n == 0) throw ImageError(path + ": empty file");
    std::string pnm;
    // The size comes from fstat because for a binary PNM `head` holds only the start of the file.
    if (Sniff(head.data(), n) == Format::kPnm) pnm = PnmProblem(head.data(), n, size_t(st.st_size));
    return Read(in, head.data(), n, options, pnm, conversion);
}

GrayImage ReadGrayBuffer(const void* data, size_t size, const ReadOptions& options, std::string* conversion) {
    Input in;
    in.name = "image data";
    in.data = data;
    in.size = size;
    // Tested before Sniff and the loaders get to see the pointer.
    if (!data || size == 0) throw ImageError("image data: empty");
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string pnm;
    // The size is passed twice because the bytes at hand are the whole file.
    if (Sniff(bytes, size) == Format::kPnm) pnm = PnmProblem(bytes, size, size);
    return Read(in, bytes, size, options, pnm, conversion);
}

std::vector<uint8_t> EncodeGray(const GrayImage& image, const std::string& format) {
    std::string suffix = SaverSuffix(format);
    if (suffix.empty()) throw ImageError("cannot write format '" + format + "' (png, pgm or tif)");
    // The pixel count has to match exactly, because libvips is given a bare pointer below and
    // reads width * height bytes from it.
    if (image.width <= 0 || image.height <= 0 || image.width > kMaxSide || image.height > kMaxSide ||
        image.pixels.size() != size_t(image.width) * size_t(image.height))
        throw ImageError("cannot write an image of " + SizeText(image.width, image.height) + " pixels with " +
                         std::to_string(image.pixels.size()) + " values");
    if (suffix == ".pgm") {
        // Written here: libvips' PGM carries a comment with the time of writing,
        // and the same image should give the same file.
        const std::string head = "P5\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
        std::vector<uint8_t> bytes(head.begin(), head.end());
        bytes.insert(bytes.end(), image.pixels.begin(), image.pixels.end());
        return bytes;
    }
    Initialize("vision_io");
    ClearDiagnostics();
    try {
        // Wraps the caller's pixels without copying them, so `image` has to stay unchanged until
        // write_to_buffer is done.
        VImage v = VImage::new_from_memory(const_cast<uint8_t*>(image.pixels.data()), image.pixels.size(), image.width,
                                           image.height, 1, VIPS_FORMAT_UCHAR);
        void* buf = nullptr;
        size_t size = 0;
        v.write_to_buffer(suffix.c_str(), &buf, &size);
        // libvips allocated `buf`; the bytes are copied into the vector and the buffer is returned
        // with g_free.
        std::vector<uint8_t> bytes(static_cast<uint8_t*>(buf), static_cast<uint8_t*>(buf) + size);
        g_free(buf);
        return bytes;
    } catch (const vips::VError& e) {
        throw ImageError("cannot encode " + suffix.substr(1) + ": " + VipsReason(e.what()));
    }
}

void WriteGray(const std::string& path, const GrayImage& image, const std::string& format) {
    // A given format wins over the extension: "x.png" with format "pgm" is written as PGM.
    std::string chosen = format.empty() ? Extension(path) : format;
    if (SaverSuffix(chosen).empty()) {
        if (path == "-" || format.empty())
            throw ImageError("cannot write " + path + ": give a .png, .pgm or .tif name, or a format");
        throw ImageError("cannot write " + path + ": unknown format '" + format + "' (png, pgm or tif)");
    }
    // Encoding is finished before the path is touched, so an image that cannot be encoded leaves
    // an existing file as it was.
    WriteFileAtomically(path, EncodeGray(image, chosen));
}

void WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    // "-" stands for standard output, descriptor 1. It is written directly, without a temporary
    // file, so a failure can leave part of the output behind.
    if (path == "-")
        WriteAll(1, bytes, "standard output");
    else
        WriteAtomically(path, bytes);
}

}  // namespace vision_io

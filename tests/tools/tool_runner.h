/*
 * tool_runner.h - what the visiontool tests share: running the built program
 * in a scratch folder, checking its refusals, drawing fixtures, and writing
 * and reading the image files it works on (written here with libpng
 * directly, independently of the tool's own code).
 */
#ifndef VISIONTOOL_TESTS_TOOL_RUNNER_H
#define VISIONTOOL_TESTS_TOOL_RUNNER_H

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace vt_test {

namespace fs = std::filesystem;

struct Result {
    int code = -1;
    std::string out, err;
};

inline std::string ReadFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream f(p, std::ios::binary);
    f << bytes;
}

// A fresh folder under the system's temporary folder, removed afterwards.
class ScratchDir {
  public:
    ScratchDir() {
        std::string t = (fs::temp_directory_path() / "visiontool-test-XXXXXX").string();
        std::vector<char> name(t.begin(), t.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) std::abort();
        path_ = name.data();
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  private:
    fs::path path_;
};

// Runs visiontool with `args` in `dir`; standard output and error captured.
inline Result RunTool(const ScratchDir& dir, const std::vector<std::string>& args) {
    const std::string out_path = dir / ".stdout", err_path = dir / ".stderr";
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.path().c_str()) != 0) _exit(127);
        int o = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(o, 1);
        dup2(e, 2);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(VISIONTOOL_PATH));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(VISIONTOOL_PATH, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Result r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = ReadFile(out_path);
    r.err = ReadFile(err_path);
    fs::remove(out_path);
    fs::remove(err_path);
    return r;
}

// A run's exit code and both outputs, for failure messages.
inline std::string Message(const Result& r) {
    return "exit " + std::to_string(r.code) + "\nstdout: " + r.out + "\nstderr: " + r.err;
}

// Command-line arguments as one line, for SCOPED_TRACE.
inline std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (const auto& a : args) text += a + " ";
    return text;
}

// A refused run: the exit code, and one line on standard error holding
// `message`.
inline void ExpectRefusal(const Result& r, int code, const std::string& message) {
    EXPECT_EQ(r.code, code) << Message(r);
    EXPECT_NE(r.err.find(message), std::string::npos) << Message(r);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// Files left in `dir` (the tool's temporary files would show up here).
inline std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

struct Gray {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

// A w x h image whose pixel (x, y) is f(x, y).
inline Gray Draw(int w, int h, const std::function<uint8_t(double, double)>& f) {
    Gray g{w, h, std::vector<uint8_t>(size_t(w) * size_t(h))};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) g.pixels[size_t(y) * size_t(w) + size_t(x)] = f(x, y);
    return g;
}

inline std::string PgmBytes(const Gray& g) {
    std::string s = "P5\n" + std::to_string(g.width) + " " + std::to_string(g.height) + "\n255\n";
    s.append(g.pixels.begin(), g.pixels.end());
    return s;
}

inline std::string PlainPgmBytes(const Gray& g) {
    std::string s =
        "P2\n# written by the test\n" + std::to_string(g.width) + " " + std::to_string(g.height) + "\n255\n";
    for (size_t i = 0; i < g.pixels.size(); ++i) s += std::to_string(g.pixels[i]) + ((i + 1) % 8 ? " " : "\n");
    return s;
}

// A PNG of `channels` interleaved 8-bit (or 16-bit, big-endian) samples.
// color_type PNG_COLOR_TYPE_PALETTE writes a gray ramp palette.
inline void WritePng(const std::string& path, int width, int height, int color_type, int depth,
                     const std::vector<uint8_t>& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) std::abort();
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth, color_type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    if (color_type == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < 256; ++i) palette[i] = png_color{png_byte(i), png_byte(i), png_byte(i)};
        png_set_PLTE(png, info, palette, 256);
    }
    png_write_info(png, info);
    const size_t row = data.size() / size_t(height);
    for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(data.data() + size_t(y) * row));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

inline void WriteGrayPng(const std::string& path, const Gray& g) {
    WritePng(path, g.width, g.height, PNG_COLOR_TYPE_GRAY, 8, g.pixels);
}

// Reads a P5 PGM or an 8-bit gray PNG as the tool writes them.
inline Gray ReadGray(const std::string& path) {
    Gray g;
    std::string bytes = ReadFile(path);
    if (bytes.rfind("P5", 0) == 0) {
        std::istringstream s(bytes);
        std::string magic;
        int maxval = 0;
        s >> magic >> g.width >> g.height >> maxval;
        s.get();
        g.pixels.resize(size_t(g.width) * size_t(g.height));
        s.read(reinterpret_cast<char*>(g.pixels.data()), std::streamsize(g.pixels.size()));
        return g;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return g;
    if (image.format != PNG_FORMAT_GRAY) {
        png_image_free(&image);
        return g;
    }
    g.width = int(image.width);
    g.height = int(image.height);
    g.pixels.resize(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, g.pixels.data(), 0, nullptr);
    return g;
}

}  // namespace vt_test

#endif  // VISIONTOOL_TESTS_TOOL_RUNNER_H

/*
 * batch.cpp - input expansion, the per-image loop and the progress line.
 */
#include "batch.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

#include "image_io.h"

#include "libraries.h"
#include "tool_error.h"

namespace visiontool {

namespace {

bool HasImageExtension(const std::string& name) {
    size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot);
    for (char& c : ext) c = char(std::tolower((unsigned char)c));
    return ext == ".pgm" || ext == ".png";
}

std::vector<std::string> ImagesInFolder(const std::string& dir) {
    std::vector<std::string> out;
    DIR* d = opendir(dir.c_str());
    if (!d) throw ToolError("cannot read folder " + dir, kExitFailure);
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.empty() || name[0] == '.' || !HasImageExtension(name)) continue;
        std::string path = (dir.empty() || dir.back() == '/') ? dir + name : dir + "/" + name;
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) out.push_back(path);
    }
    closedir(d);
    std::sort(out.begin(), out.end());
    if (out.empty()) throw ToolError("folder " + dir + " holds no .pgm or .png files", kExitFailure);
    return out;
}

class Progress {
  public:
    explicit Progress(size_t total) : total_(total), shown_(total > 1 && isatty(STDERR_FILENO)) {}
    ~Progress() {
        if (shown_) std::fputs("\r\033[K", stderr);
    }
    void Step(size_t index, const std::string& file) {
        if (!shown_) return;
        std::fprintf(stderr, "\r\033[K[%zu/%zu] %s", index + 1, total_, file.c_str());
        std::fflush(stderr);
    }
    void Clear() {
        if (shown_) std::fputs("\r\033[K", stderr);
    }

  private:
    size_t total_;
    bool shown_;
};

}  // namespace

std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

InputList ExpandInputs(const std::vector<std::string>& args) {
    InputList list;
    for (const std::string& a : args) {
        struct stat st;
        if (stat(a.c_str(), &st) != 0) throw ToolError("cannot read " + a + ": no such file or folder", kExitFailure);
        if (S_ISDIR(st.st_mode)) {
            std::vector<std::string> files = ImagesInFolder(a);
            list.files.insert(list.files.end(), files.begin(), files.end());
            list.from_folder = true;
        } else {
            list.files.push_back(a);
        }
    }
    return list;
}

std::string ImageToImage::TargetFor(const std::string& input) const {
    if (!into_folder) return out;
    const std::string target = out + "/" + BaseName(input);
    OutputFormatOf(target);
    return target;
}

ImageToImage PlanImageToImage(const std::vector<std::string>& paths, const std::string& command) {
    if (paths.size() < 2) throw ToolError(command + " needs an input image and an output (IN OUT)");
    ImageToImage plan;
    plan.out = paths.back();
    plan.inputs = ExpandInputs(std::vector<std::string>(paths.begin(), paths.end() - 1));
    struct stat st;
    const bool out_is_folder = stat(plan.out.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    plan.into_folder = plan.inputs.files.size() > 1 || plan.inputs.from_folder || out_is_folder;
    if (!plan.into_folder) {
        OutputFormatOf(plan.out);
        return plan;
    }
    if (!out_is_folder) throw ToolError("with several inputs the output " + plan.out + " must be an existing folder");
    std::set<std::string> names;
    for (const std::string& f : plan.inputs.files)
        if (!names.insert(BaseName(f)).second)
            throw ToolError("two inputs are named " + BaseName(f) + "; their outputs would collide in " + plan.out);
    return plan;
}

int RunBatch(const std::vector<std::string>& files, const OutputOptions& output,
             const std::function<Record(const std::string& file)>& measure) {
    int code = kExitOk;
    Progress progress(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        progress.Step(i, files[i]);
        Record record;
        try {
            record = measure(files[i]);
        } catch (const LibraryError&) {
            throw;
        } catch (const ToolError& e) {
            progress.Clear();
            if (files.size() == 1) throw;
            std::fprintf(stderr, "visiontool: %s\n", e.what());
            if (output.json) PrintRecord(Record{{"image", files[i]}, {"error", e.what()}}, output);
            code = std::max(code, e.code());
            continue;
        }
        progress.Clear();
        if (!output.json && i > 0) std::fputs("\n", stdout);
        PrintRecord(record, output);
    }
    return code;
}

}  // namespace visiontool

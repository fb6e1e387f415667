/*
 * libraries.cpp - loading the suite's libraries by file name (dlopen through
 * vision_host::LoadedLibrary) from the program's library folder.
 */
#include "libraries.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace visiontool {

namespace {

std::string ProgramDirectory() {
    char buf[PATH_MAX];
    // readlink adds no terminator, so one byte of buf is held back for the '\0' stored at buf[n].
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    // On failure the result is the current working directory, and the library folder is then
    // relative to it.
    if (n <= 0) return ".";
    buf[n] = '\0';
    std::string p(buf);
    size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

Library::Library(const std::string& path) {
    try {
        lib_.Open(path);
    } catch (const std::exception& e) {
        throw LibraryError(e.what());
    }
}

std::string DefaultLibraryDirectory() {
    const std::string bin = ProgramDirectory();
    const std::string build_tree = bin + "/../lib";
#ifdef VISIONTOOL_INSTALL_LIBDIR
    const std::string installed = bin + "/../" VISIONTOOL_INSTALL_LIBDIR;
    // The installed folder is used only when it exists and ../lib does not. If both are absent,
    // the ../lib path is still returned.
    if (!IsDirectory(build_tree) && IsDirectory(installed)) return installed;
#endif
    return build_tree;
}

std::string Libraries::Directory() const { return dir_.empty() ? DefaultLibraryDirectory() : dir_; }

const Library& Libraries::Open(const std::string& name) {
    auto it = open_.find(name);
    if (it != open_.end()) return *it->second;
    const std::string path = Directory() + "/lib" + name + ".so";
    // The library is opened before the map gains an entry, so a LibraryError leaves no null
    // pointer under this name for a later call to dereference.
    auto lib = std::make_unique<Library>(path);
    return *(open_[name] = std::move(lib));
}

}  // namespace visiontool

/*
 * libraries.h - the suite's libraries as visiontool loads them: by file name,
 * lib<Name>.so, from one folder (by default <folder of the program>/../lib),
 * each opened on first use and kept open until the program ends.
 *
 *   const auto& lumbro = tool.libraries.Open("Lumbro");
 *   auto* binarize = lumbro.Get<decltype(GlobalBinarize)>("GlobalBinarize");
 *
 * A library or export that cannot be found becomes a ToolError naming it.
 * Symbols of C++-linkage exports are derived from the public headers by
 * LoadedLibrary::GetCxx; no decorated name is written here.
 */
#ifndef VISIONTOOL_LIBRARIES_H
#define VISIONTOOL_LIBRARIES_H

#include <map>
#include <memory>
#include <string>

#include "loaded_library.h"
#include "tool_error.h"

namespace visiontool {

// One opened library; Get/GetCxx throw ToolError for a missing export.
class Library {
  public:
    explicit Library(const std::string& path);
    const std::string& Path() const { return lib_.Path(); }

    template <typename F>
    F* Get(const char* name) const {
        try {
            return lib_.Get<F>(name);
        } catch (const std::exception& e) {
            throw LibraryError(e.what());
        }
    }
    template <typename F>
    F* GetCxx(const char* name) const {
        try {
            return lib_.GetCxx<F>(name);
        } catch (const std::exception& e) {
            throw LibraryError(e.what());
        }
    }

  private:
    vision_host::LoadedLibrary lib_;
};

class Libraries {
  public:
    // The folder the libraries are loaded from; empty means the default.
    void SetDirectory(const std::string& dir) { dir_ = dir; }
    std::string Directory() const;

    // lib<name>.so from Directory(), opened once.
    const Library& Open(const std::string& name);

  private:
    std::string dir_;
    std::map<std::string, std::unique_ptr<Library>> open_;
};

// <folder of the running program>/../lib, or the installed library folder
// beside the program when that is where the libraries are.
std::string DefaultLibraryDirectory();

}  // namespace visiontool

#endif  // VISIONTOOL_LIBRARIES_H

/*
 * loaded_library.h - a host's view of one of the suite's libraries, loaded by
 * file name with dlopen, as an application does.
 *
 * LoadedLibrary::Get<F>(name) returns the export `name` of function type F.
 * For the libraries with C++ linkage the exported symbol carries the parameter
 * types, so the symbol name is derived from the declaration in the public
 * header: MangledName<decltype(RNK_Sobel)>("RNK_Sobel") builds the Itanium
 * name "_Z" <length> <name> <parameter types> from the compiler's own encoding
 * of the function type (typeid(void(Args...)).name() is "Fv" <parameters> "E").
 * No decorated string is written by hand anywhere.
 *
 *   LoadedLibrary lib("build/lib/libRanoke.so");
 *   auto* sobel = lib.GetCxx<decltype(RNK_Sobel)>("RNK_Sobel");
 *   auto* bin   = lib.Get<decltype(GlobalBinarize)>("GlobalBinarize");
 */
#ifndef VISION_TOOLS_LOADED_LIBRARY_H
#define VISION_TOOLS_LOADED_LIBRARY_H

#include <dlfcn.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace vision_host {

template <typename F>
struct ParameterEncoding;

template <typename R, typename... Args>
struct ParameterEncoding<R(Args...)> {
    static std::string Get() {
        std::string t = typeid(void(Args...)).name();  // "Fv" params "E"
        return t.substr(2, t.size() - 3);
    }
};

// The Itanium C++ ABI name of a function at global scope with type F.
template <typename F>
std::string MangledName(const char* name) {
    return "_Z" + std::to_string(std::strlen(name)) + name + ParameterEncoding<F>::Get();
}

class LoadedLibrary {
  public:
    LoadedLibrary() = default;
    explicit LoadedLibrary(const std::string& path, int flags = RTLD_NOW | RTLD_LOCAL) { Open(path, flags); }
    ~LoadedLibrary() { Close(); }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    void Open(const std::string& path, int flags = RTLD_NOW | RTLD_LOCAL) {
        Close();
        handle_ = dlopen(path.c_str(), flags);
        if (!handle_) {
            const char* err = dlerror();
            throw std::runtime_error("cannot load library " + path + ": " + (err ? err : "unknown error"));
        }
        path_ = path;
    }
    void Close() {
        if (handle_) dlclose(handle_);
        handle_ = nullptr;
    }
    bool IsOpen() const { return handle_ != nullptr; }
    const std::string& Path() const { return path_; }

    // An export with C linkage (undecorated name).
    template <typename F>
    F* Get(const char* name) const {
        return reinterpret_cast<F*>(Lookup(name, name));
    }

    // An export with C++ linkage; F is decltype of the header's declaration.
    template <typename F>
    F* GetCxx(const char* name) const {
        return reinterpret_cast<F*>(Lookup(MangledName<F>(name), name));
    }

    // Raw lookup; null when absent.
    void* Find(const std::string& symbol) const { return handle_ ? dlsym(handle_, symbol.c_str()) : nullptr; }

  private:
    void* Lookup(const std::string& symbol, const char* shown) const {
        void* p = Find(symbol);
        if (!p) throw std::runtime_error("library " + path_ + " has no export " + shown + " (symbol " + symbol + ")");
        return p;
    }
    void* handle_ = nullptr;
    std::string path_;
};

}  // namespace vision_host

#endif  // VISION_TOOLS_LOADED_LIBRARY_H

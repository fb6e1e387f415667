/*
 * module.cpp - the extension visionsuite._core: one submodule per library
 * (vesmar, ranoke, fendral, duvlin, lumbro) holding its exports under their
 * export names, the image reader, and the locks of the stateful libraries
 * for the Python layer.
 */
#include "binding_support.h"

namespace visionsuite {
namespace {

// A library's lock as a Python context manager. Acquiring releases the GIL
// while it waits, so a thread that holds the lock and waits for the GIL can
// never deadlock with one that holds the GIL and waits for the lock.
class LibraryLock {
  public:
    explicit LibraryLock(std::recursive_mutex& m) : mutex_(&m) {}
    void Acquire() {
        py::gil_scoped_release release;
        mutex_->lock();
    }
    void Release() { mutex_->unlock(); }

  private:
    std::recursive_mutex* mutex_;
};

}  // namespace
}  // namespace visionsuite

PYBIND11_MODULE(_core, m) {
    using namespace visionsuite;
    m.doc() = "The compiled part of visionsuite: the five libraries' exports, one to one.";

    py::class_<LibraryLock>(m, "LibraryLock", "The lock of one stateful library (recursive, per thread).")
        .def("acquire", &LibraryLock::Acquire)
        .def("release", &LibraryLock::Release)
        .def("__enter__",
             [](LibraryLock& l) -> LibraryLock& {
                 l.Acquire();
                 return l;
             })
        .def("__exit__", [](LibraryLock& l, py::object, py::object, py::object) {
            l.Release();
            return false;
        });

    py::module_ vesmar = m.def_submodule("vesmar");
    BindVesmar(vesmar);
    vesmar.attr("lock") = LibraryLock(VesmarMutex());

    py::module_ ranoke = m.def_submodule("ranoke");
    ranoke.doc() = "Ranoke, 47 stateless image operators, one to one. Calls run in parallel (no lock).";
    BindRanokeEdges(ranoke);
    BindRanokeFilters(ranoke);

    py::module_ fendral = m.def_submodule("fendral");
    BindFendral(fendral);
    fendral.attr("lock") = LibraryLock(FendralMutex());

    py::module_ duvlin = m.def_submodule("duvlin");
    BindDuvlin(duvlin);
    duvlin.attr("lock") = LibraryLock(DuvlinMutex());

    py::module_ lumbro = m.def_submodule("lumbro");
    BindLumbro(lumbro);
    lumbro.attr("lock") = LibraryLock(LumbroMutex());

    BindImageIo(m);
}

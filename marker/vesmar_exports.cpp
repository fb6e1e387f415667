/*
 * vesmar_exports.cpp - the six exports of Vesmar: argument checks, the
 * handle lookup in the registry and a call into the measurement object.
 */
#include <new>

#include "meas_object.h"
#include "object_registry.h"
#include "vesmar.h"

using vesmar::g_registry;
using vesmar::MeasObject;

extern "C" {

// The handle number is only picked here, not reserved: it is taken once Append succeeds, so the
// failure paths have no registry entry to undo and leave *handleOut untouched.
VESMAR_API int VesmarAlloc(int* handleOut, int type, int width, int height) {
    if (handleOut == nullptr) return 0;
    const int handle = g_registry.NextFreeHandle();
    bool ok = false;
    MeasObject* object = new (std::nothrow) MeasObject(type, width, height, &ok);
    if (object == nullptr) return 0;
    // A constructor that fails reports it through ok; the object still exists then and has to be
    // deleted here.
    if (!ok) {
        delete object;
        return 0;
    }
    object->handle = handle;
    // On success the registry owns the object, and Remove or the registry's destructor destroys
    // it.
    if (!g_registry.Append(object)) {
        delete object;
        return 0;
    }
    *handleOut = handle;
    return 1;
}

// The freed number can be handed out again by a later VesmarAlloc, so a stale handle may reach a
// different object.
VESMAR_API int VesmarFree(int handle) { return g_registry.Remove(handle) ? 1 : 0; }

VESMAR_API void VesmarSetParam(int handle, int id, int* value1, int* value2) {
    MeasObject* object = g_registry.Find(handle);
    if (object == nullptr) return;
    object->SetParam(id, value1, value2);
}

// With an unknown handle the outputs keep their old values, and the caller gets no signal.
VESMAR_API void VesmarGetParam(int handle, int id, int* out1, int* out2) {
    const MeasObject* object = g_registry.Find(handle);
    if (object == nullptr) return;
    object->GetParam(id, out1, out2);
}

VESMAR_API int VesmarInquire(int handle, int id, void* out1, void* out2) {
    const MeasObject* object = g_registry.Find(handle);
    if (object == nullptr) return -1;
    return object->Inquire(id, out1, out2);
}

VESMAR_API int VesmarFindMarker(int handle, unsigned char* image) {
    MeasObject* object = g_registry.Find(handle);
    if (object == nullptr) return -1;
    // Results other than 1 become 0, so -1 from this export means only an unknown handle.
    return object->FindMarker(image) == 1 ? 1 : 0;
}

}  // extern "C"

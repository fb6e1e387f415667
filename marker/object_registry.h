/*
 * object_registry.h - the process-wide registry of live measurement objects:
 * a list in creation order, handles numbered lowest-free first. Lookup walks
 * from the oldest object, O(n) in the number of live objects.
 */
#ifndef VESMAR_OBJECT_REGISTRY_H
#define VESMAR_OBJECT_REGISTRY_H

#include <cstdint>

namespace vesmar {

class MeasObject;

class ObjectRegistry {
  public:
    constexpr ObjectRegistry() = default;
    ~ObjectRegistry();  // destroys every object still registered (library unload)
    ObjectRegistry(const ObjectRegistry&) = delete;
    ObjectRegistry& operator=(const ObjectRegistry&) = delete;

    MeasObject* Find(int32_t handle) const;
    int32_t NextFreeHandle() const;
    // Appends an object; false (object not taken) when no list node can be made.
    bool Append(MeasObject* object);
    // Removes and destroys the object with this handle; false when not found.
    bool Remove(int32_t handle);
    int32_t Count() const { return count_; }

  private:
    struct Node {
        MeasObject* object;
        Node* next;
    };
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    int32_t count_ = 0;
};

// The one registry of the loaded library (constant-initialised).
extern ObjectRegistry g_registry;

}  // namespace vesmar

#endif  // VESMAR_OBJECT_REGISTRY_H

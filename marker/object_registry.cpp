/*
 * object_registry.cpp - the registry of measurement objects: a singly
 * linked list in creation order that owns its objects.
 */
#include "object_registry.h"

#include <new>

#include "meas_object.h"

namespace vesmar {

// Keeps the live objects findable by the handle stored in each object. Append links without
// checking that handle, so a free one from NextFreeHandle has to be set for lookups to be
// unambiguous; with duplicates, Find and Remove act on the oldest.
ObjectRegistry g_registry;

ObjectRegistry::~ObjectRegistry() {
    while (head_ != nullptr) {
        Node* n = head_;
        head_ = n->next;
        delete n->object;
        delete n;
    }
    tail_ = nullptr;
    count_ = 0;
}

MeasObject* ObjectRegistry::Find(int32_t handle) const {
    for (Node* n = head_; n != nullptr; n = n->next)
        if (n->object->handle == handle) return n->object;
    return nullptr;
}

int32_t ObjectRegistry::NextFreeHandle() const {
    if (count_ == 0) return 1;
    // If 1 to count_ are all taken, they account for every object, so count_ + 1 is free: handles
    // 1, 3 give 2; 1, 2 give 3.
    for (int32_t k = 1; k <= count_; ++k)
        if (Find(k) == nullptr) return k;
    return count_ + 1;
}

bool ObjectRegistry::Append(MeasObject* object) {
    Node* n = new (std::nothrow) Node{object, nullptr};
    if (n == nullptr) return false;
    if (tail_ == nullptr)
        head_ = n;
    else
        tail_->next = n;
    tail_ = n;
    ++count_;
    return true;
}

bool ObjectRegistry::Remove(int32_t handle) {
    Node* prev = nullptr;
    for (Node* n = head_; n != nullptr; prev = n, n = n->next) {
        if (n->object->handle != handle) continue;
        if (prev == nullptr)
            head_ = n->next;
        else
            prev->next = n->next;
        // Removing the sole node leaves tail_ null, which Append reads as an empty list.
        if (tail_ == n) tail_ = prev;
        --count_;
        delete n->object;
        delete n;
        return true;
    }
    return false;
}

}  // namespace vesmar

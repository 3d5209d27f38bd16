// Owning handles for GLib objects: one reference each, dropped in the destructor.
#pragma once

#include <glib-object.h>

#include <utility>

namespace wob::shell::gtk {

template <class T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  explicit GObjectPtr(T* owned) : p_(owned) {}  // takes over a reference the caller holds
  GObjectPtr(const GObjectPtr&) = delete;
  GObjectPtr& operator=(const GObjectPtr&) = delete;
  GObjectPtr(GObjectPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  GObjectPtr& operator=(GObjectPtr&& o) noexcept {
    if (this != &o) {
      reset();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }
  ~GObjectPtr() { reset(); }

  void reset() {
    if (p_) g_object_unref(p_);
    p_ = nullptr;
  }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

template <class T>
GObjectPtr<T> adopt(T* owned) {
  return GObjectPtr<T>(owned);
}

}  // namespace wob::shell::gtk

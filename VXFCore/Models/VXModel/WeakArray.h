#pragma once
// A list of weak references in the order they were appended. Freed elements
// keep their boxes; allNotNilElements() skips them.
#include <vector>

#include "VXFCore/Models/VXModel/WeakObjectBox.h"

template <class T> class WeakArray {
 public:
  void append(const Ref<T>& element) { items_.emplace_back(element); }

  std::vector<Ref<T>> allNotNilElements() const {
    std::vector<Ref<T>> alive;
    for (const WeakObjectBox<T>& box : items_)
      if (Ref<T> element = box.weakObject()) alive.push_back(std::move(element));
    return alive;
  }

  const std::vector<WeakObjectBox<T>>& items() const { return items_; }

 private:
  std::vector<WeakObjectBox<T>> items_;
};

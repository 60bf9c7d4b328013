// Object lists: the ordered lists of scene objects (or components, transforms) that game state
// lives in. Plain std::vector, worked from fixed ends by these few operations.
#pragma once

#include <algorithm>
#include <vector>

namespace platform::list {

template <class T> void append(std::vector<T>& v, const T& x) { v.push_back(x); }
template <class T> void insertFront(std::vector<T>& v, const T& x) { v.insert(v.begin(), x); }

// Removes the first occurrence; false when x is not in the list.
template <class T> bool remove(std::vector<T>& v, const T& x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it == v.end()) return false;
    v.erase(it);
    return true;
}

template <class T> bool contains(const std::vector<T>& v, const T& x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

// A copy to walk while the list itself changes.
template <class T> std::vector<T> copy(const std::vector<T>& v) { return v; }

// True when pred holds for every member (also for an empty list).
template <class T, class Pred> bool all(const std::vector<T>& v, Pred pred) {
    return std::all_of(v.begin(), v.end(), pred);
}

}  // namespace platform::list

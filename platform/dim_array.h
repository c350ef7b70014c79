// Arrays of the runtime: bounds chosen at allocation, zero-filled whenever
// allocated, at most 65,536 bytes, every access checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <vector>

#include "platform/errors.h"

namespace pc {

inline constexpr size_t kMaxArrayBytes = 65536;

// A one-dimensional array with indices lower..upper.
template <class T>
class DimArray {
 public:
  DimArray() = default;
  DimArray(long lower, long upper) { Allocate(lower, upper); }

  // (Re)allocate and zero-fill; a bad bound or more than 65,536 bytes stops
  // with "Subscript out of range", too little memory with "Out of memory".
  void Allocate(long lower, long upper) {
    if (upper < lower) ErrorStop(kSubscriptOutOfRange);
    const size_t count = static_cast<size_t>(upper - lower) + 1;
    if (count > kMaxArrayBytes / sizeof(T)) ErrorStop(kSubscriptOutOfRange);
    try {
      data_.assign(count, T{});
    } catch (const std::bad_alloc&) {
      ErrorStop(kOutOfMemory);
    }
    lower_ = lower;
  }
  void Release() { data_.clear(); data_.shrink_to_fit(); lower_ = 0; }
  void Clear() { std::fill(data_.begin(), data_.end(), T{}); }

  T& operator()(long i) { return data_[Offset(i)]; }
  const T& operator()(long i) const { return data_[Offset(i)]; }

  long Lower() const { return lower_; }
  long Upper() const { return lower_ + static_cast<long>(data_.size()) - 1; }
  size_t Count() const { return data_.size(); }
  bool Allocated() const { return !data_.empty(); }
  T* Data() { return data_.data(); }
  const T* Data() const { return data_.data(); }

  // The array's bytes from the one that starts element i: what a platform
  // call that takes "an array from a given element" receives.
  std::span<uint8_t> BytesFrom(long i) {
    const size_t off = Offset(i) * sizeof(T);
    return {reinterpret_cast<uint8_t*>(data_.data()) + off, data_.size() * sizeof(T) - off};
  }
  std::span<const uint8_t> BytesFrom(long i) const {
    const size_t off = Offset(i) * sizeof(T);
    return {reinterpret_cast<const uint8_t*>(data_.data()) + off, data_.size() * sizeof(T) - off};
  }
  std::span<uint8_t> Bytes() { return BytesFrom(lower_); }

 private:
  size_t Offset(long i) const {
    if (i < lower_ || i - lower_ >= static_cast<long>(data_.size())) ErrorStop(kSubscriptOutOfRange);
    return static_cast<size_t>(i - lower_);
  }
  std::vector<T> data_;
  long lower_ = 0;
};

// A two-dimensional array (i1, i2) with the first index varying fastest in
// memory, as the runtime lays them out.
template <class T>
class DimArray2 {
 public:
  DimArray2() = default;
  DimArray2(long lower1, long upper1, long lower2, long upper2) {
    Allocate(lower1, upper1, lower2, upper2);
  }
  void Allocate(long lower1, long upper1, long lower2, long upper2) {
    if (upper1 < lower1 || upper2 < lower2) ErrorStop(kSubscriptOutOfRange);
    const size_t n1 = static_cast<size_t>(upper1 - lower1) + 1;
    const size_t n2 = static_cast<size_t>(upper2 - lower2) + 1;
    if (n1 > kMaxArrayBytes || n2 > kMaxArrayBytes || n1 * n2 > kMaxArrayBytes / sizeof(T))
      ErrorStop(kSubscriptOutOfRange);
    try {
      data_.assign(n1 * n2, T{});
    } catch (const std::bad_alloc&) {
      ErrorStop(kOutOfMemory);
    }
    lower1_ = lower1;
    lower2_ = lower2;
    n1_ = n1;
    n2_ = n2;
  }
  void Release() { data_.clear(); data_.shrink_to_fit(); n1_ = n2_ = 0; }
  void Clear() { std::fill(data_.begin(), data_.end(), T{}); }

  T& operator()(long i1, long i2) { return data_[Offset(i1, i2)]; }
  const T& operator()(long i1, long i2) const { return data_[Offset(i1, i2)]; }

  size_t Count() const { return data_.size(); }
  bool Allocated() const { return !data_.empty(); }
  T* Data() { return data_.data(); }
  const T* Data() const { return data_.data(); }

 private:
  size_t Offset(long i1, long i2) const {
    const long a = i1 - lower1_, b = i2 - lower2_;
    if (a < 0 || b < 0 || a >= static_cast<long>(n1_) || b >= static_cast<long>(n2_))
      ErrorStop(kSubscriptOutOfRange);
    return static_cast<size_t>(b) * n1_ + static_cast<size_t>(a);
  }
  std::vector<T> data_;
  long lower1_ = 0, lower2_ = 0;
  size_t n1_ = 0, n2_ = 0;
};

}  // namespace pc

// A fixed number of bits, packed eight to a byte: bit i lives in byte i / 8
// under the mask 1 << (i % 8). Bits past maxBits in the last byte stay 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/reflect/boxed.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

class BitField {
  TV_REFLECTABLE(BitField);

 public:
  static constexpr int bitsInByte = 8;

  // One bit of a field, for writing through the indexer.
  class Bit {
   public:
    operator bool() const { return field_.Get(index_); }
    Bit& operator=(bool value) {
      field_.Set(index_, value);
      return *this;
    }
    Bit& operator=(const Bit& other) { return *this = static_cast<bool>(other); }

   private:
    friend class BitField;
    Bit(BitField& field, int index) : field_(field), index_(index) {}
    BitField& field_;
    int index_;
  };

  // All bits 0; no bytes for a count of 0 or less.
  explicit BitField(int totalBitsAmount);
  // 32 bits, bit i being bit i of `value`.
  static BitField FromInt(std::int32_t value);

  int maxBits() const { return maxBits_; }
  const std::vector<std::uint8_t>& bytesArray() const { return bytesArray_; }

  // A bit index below 0 or at maxBits or above is an ArgumentOutOfRangeException
  // "The bit [<index>] is out of range. Max bit: <maxBits>"; the field stays as it was.
  bool operator[](int bitIndex) const { return Get(bitIndex); }
  Bit operator[](int bitIndex) {
    Check(bitIndex);
    return Bit(*this, bitIndex);
  }
  bool Get(int bitIndex) const;
  void Set(int bitIndex, bool value);

  BitField Clone() const { return *this; }
  // The bytes little-endian; InvalidOperationException for more than 32 bits.
  std::int32_t ToInt() const;

  // Only another boxed BitField that is == is equal.
  bool Equals(const platform::Boxed& other) const;
  std::int32_t GetHashCode() const;
  // The bytes from the last to the first, eight binary digits each.
  std::string ToString() const;

  friend bool operator==(const BitField& a, const BitField& b) {
    return a.maxBits_ == b.maxBits_ && a.bytesArray_ == b.bytesArray_;
  }
  friend bool operator!=(const BitField& a, const BitField& b) { return !(a == b); }

 private:
  void Check(int bitIndex) const;

  std::vector<std::uint8_t> bytesArray_;
  int maxBits_;
};

}  // namespace tv::framework

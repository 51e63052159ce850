/*
 * Reads and writes single flags in a byte array and converts the whole to an integer, a hash or
 * binary text. Get and Set pass through Check first, which also keeps the spare high bits of the
 * last byte at 0; equality and the hash work on whole bytes and rely on that.
 */
#include "framework/maths/bit_field.hpp"

#include <cstddef>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(BitField, void, "Tarvolin")
  TV_CTOR(int)
  TV_METHOD(ToInt)
TV_TYPE_END

BitField::BitField(int totalBitsAmount)
    : bytesArray_(totalBitsAmount > 0 ? static_cast<std::size_t>((totalBitsAmount - 1) / bitsInByte + 1) : 0),
      maxBits_(totalBitsAmount) {}

// The unsigned copy makes the shifts fill with zeros. 258 gives the bytes 2, 1, 0, 0, so bits 1
// and 8 are set.
BitField BitField::FromInt(std::int32_t value) {
  BitField field(32);
  const auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t k = 0; k < 4; ++k) field.bytesArray_[k] = static_cast<std::uint8_t>(bits >> (8 * k));
  return field;
}

void BitField::Check(int bitIndex) const {
  // Negative indices are refused like those past the end.
  if (bitIndex < 0 || bitIndex >= maxBits_) {
    throw ArgumentOutOfRangeException(
        "The bit [" + std::to_string(bitIndex) + "] is out of range. Max bit: " + std::to_string(maxBits_), "bitIndex");
  }
}

// Bit 10 is in byte 1 under mask 4.
bool BitField::Get(int bitIndex) const {
  Check(bitIndex);
  return (bytesArray_[static_cast<std::size_t>(bitIndex / bitsInByte)] & (1u << (bitIndex % bitsInByte))) != 0;
}

void BitField::Set(int bitIndex, bool value) {
  Check(bitIndex);
  std::uint8_t& byte = bytesArray_[static_cast<std::size_t>(bitIndex / bitsInByte)];
  const auto mask = static_cast<std::uint8_t>(1u << (bitIndex % bitsInByte));
  byte = static_cast<std::uint8_t>(value ? byte | mask : byte & ~mask);
}

std::int32_t BitField::ToInt() const {
  if (maxBits_ > 32) {
    throw InvalidOperationException(
        "By doing this you will lose the precision! Int is 32bit, and your bitfield mask is: " +
        std::to_string(maxBits_));
  }
  // At most four bytes get here, so no shift exceeds 24. Only a 32-bit field with bit 31 set comes
  // out negative.
  std::uint32_t bits = 0;
  for (std::size_t k = 0; k < bytesArray_.size(); ++k) bits |= static_cast<std::uint32_t>(bytesArray_[k]) << (8 * k);
  return static_cast<std::int32_t>(bits);
}

bool BitField::Equals(const platform::Boxed& other) const {
  return other.Is<BitField>() && other.As<BitField>() == *this;
}

// Starting from the bit count separates fields of different length with equal bytes; unsigned
// arithmetic lets overflow wrap. Eight bits with bit 0 set give 8 * 31 + 1 = 249.
std::int32_t BitField::GetHashCode() const {
  std::uint32_t hash = static_cast<std::uint32_t>(maxBits_);
  for (std::uint8_t byte : bytesArray_) hash = hash * 31u + byte;
  return static_cast<std::int32_t>(hash);
}

// Whole bytes are written, so 12 bits with bits 0 and 9 set give sixteen digits,
// "0000001000000001".
std::string BitField::ToString() const {
  std::string text;
  text.reserve(bytesArray_.size() * bitsInByte);
  for (std::size_t k = bytesArray_.size(); k-- > 0;) {
    for (int bit = bitsInByte - 1; bit >= 0; --bit) text += (bytesArray_[k] >> bit) & 1u ? '1' : '0';
  }
  return text;
}

}  // namespace tv::framework

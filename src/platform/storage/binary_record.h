// Binary record: one serialised object in the published record format for a class whose members
// are all primitives (booleans, 32-bit integers). The byte sequence, little-endian throughout:
//   stream header   0, root id 1, header id -1, major 1, minor 0            (17 bytes)
//   library         12, library id 2, name                                  (6 + name bytes)
//   class           5, object id 1, class name, member count, member names,
//                   member kinds (all 0 = primitive), primitive types, library id 2, values
//   message end     11
// Strings are their UTF-8 byte length as a 7-bit variable-length integer (low bits first, high bit
// on every byte but the last) followed by the bytes. A boolean value is one byte (0 or 1), an
// integer four bytes signed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/status.h"

namespace platform::record {

enum class Primitive : uint8_t { Boolean = 1, Int32 = 8 };

struct Member {
    std::string name;
    Primitive type = Primitive::Int32;
    int32_t value = 0;  // a boolean is 0 or 1
};

struct Object {
    std::string library;    // identity of the code that declares the class
    std::string className;
    std::vector<Member> members;  // in declaration order, which is also the file's order
};

std::vector<uint8_t> encode(const Object& object);

// Parses exactly one object and nothing after it. Every length is checked against what is left, so
// a damaged or truncated input is an error (Fault::Invalid naming the reason and the byte), never a
// read past the end.
Result<Object> decode(const std::vector<uint8_t>& bytes);

}  // namespace platform::record

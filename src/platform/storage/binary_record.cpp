/*
 * Turns an Object into bytes and back. encode appends the fields in a fixed order to a Writer, and
 * decode runs a Reader over the input through readObject, which expects the same fields in the
 * same order. The two sides share the record constants above them, so a change to the layout has
 * to be made in both. Reader keeps one position and one error text, and decode hands that text to
 * the caller when a read fails.
 */
#include "platform/storage/binary_record.h"

namespace platform::record {

namespace {
constexpr uint8_t kStreamHeader = 0;
constexpr uint8_t kClassWithMembersAndTypes = 5;
constexpr uint8_t kMessageEnd = 11;
constexpr uint8_t kLibrary = 12;
constexpr uint8_t kPrimitiveKind = 0;
constexpr int32_t kRootId = 1;
constexpr int32_t kHeaderId = -1;
// Written twice, once in the library record and once after the member types, where it ties the
// class to that library.
constexpr int32_t kLibraryId = 2;

class Writer {
public:
    void u8(uint8_t v) { out.push_back(v); }
    void i32(int32_t v) {
        // Shifting the unsigned form gives the two's complement bytes, so -1 goes out as ff ff ff
        // ff.
        auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    void string(const std::string& s) {
        auto n = static_cast<uint32_t>(s.size());
        // The body runs at least once, so an empty string still gets its length byte 0. A length
        // of 300 gives ac 02: the low seven bits 2c with the high bit set, then 300 >> 7 = 2.
        do {
            uint8_t b = n & 0x7f;
            n >>= 7;
            out.push_back(n ? (b | 0x80) : b);
        } while (n);
        out.insert(out.end(), s.begin(), s.end());
    }
    std::vector<uint8_t> out;
};

// Reads forward through the bytes; the first failure sticks and every later read fails too.
class Reader {
public:
    // Only a reference is kept, so the vector must outlive the Reader.
    explicit Reader(const std::vector<uint8_t>& b) : bytes(b) {}

    bool u8(uint8_t& v, const char* what) {
        if (!need(1, what)) return false;
        v = bytes[pos++];
        return true;
    }
    bool i32(int32_t& v, const char* what) {
        if (!need(4, what)) return false;
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes[pos + i]) << (8 * i);
        pos += 4;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool string(std::string& s, const char* what) {
        uint32_t n = 0;
        for (int shift = 0;; shift += 7) {
            uint8_t b = 0;
            if (!u8(b, what)) return false;
            // The fifth byte may add only three bits, 28 to 30, which caps the length at 2^31 - 1.
            // The mask also covers the continuation bit, so the loop ends after five bytes at the
            // latest and the shift stays below 32.
            if (shift == 28 && (b & 0xf8)) return fail(std::string("the length of ") + what + " is out of range");
            n |= static_cast<uint32_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) break;
        }
        if (!need(n, what)) return false;
        s.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
        return true;
    }
    bool expectU8(uint8_t want, const char* what) {
        uint8_t v = 0;
        if (!u8(v, what)) return false;
        return v == want || fail(std::string(what) + " is " + std::to_string(v) + ", expected " + std::to_string(want));
    }
    bool expectI32(int32_t want, const char* what) {
        int32_t v = 0;
        if (!i32(v, what)) return false;
        return v == want || fail(std::string(what) + " is " + std::to_string(v) + ", expected " + std::to_string(want));
    }
    bool fail(std::string reason) {
        // The position is where reading stands now: a wrong first byte is reported at byte 1,
        // because the read has already passed it.
        if (error.empty()) error = std::move(reason) + " (at byte " + std::to_string(pos) + ")";
        return false;
    }
    bool atEnd() const { return pos == bytes.size(); }

    const std::vector<uint8_t>& bytes;
    size_t pos = 0;
    std::string error;

private:
    bool need(size_t n, const char* what) {
        if (!error.empty()) return false;
        // Subtracting avoids the overflow that pos + n could have. The difference cannot wrap,
        // since pos advances only over bytes already checked here.
        if (bytes.size() - pos < n) return fail(std::string("the data ends inside ") + what);
        return true;
    }
};

bool readObject(Reader& r, Object& out) {
    // The || chains stop at the first failure, and their order is the order of the bytes. On
    // failure `out` may be partly filled.
    if (!r.expectU8(kStreamHeader, "the first record type") || !r.expectI32(kRootId, "the root object id") ||
        !r.expectI32(kHeaderId, "the header id") || !r.expectI32(1, "the major version") ||
        !r.expectI32(0, "the minor version"))
        return false;
    if (!r.expectU8(kLibrary, "the second record type") || !r.expectI32(kLibraryId, "the library id") ||
        !r.string(out.library, "the library name"))
        return false;
    int32_t count = 0;
    if (!r.expectU8(kClassWithMembersAndTypes, "the third record type") || !r.expectI32(kRootId, "the object id") ||
        !r.string(out.className, "the class name") || !r.i32(count, "the member count"))
        return false;
    // Each member needs at least a name length, a kind and a type byte: bounds the count before allocating.
    if (count < 0 || static_cast<size_t>(count) > (r.bytes.size() - r.pos) / 3)
        return r.fail("the member count " + std::to_string(count) + " does not fit the data");
    // With 30 bytes left, count is at most 10 here.
    out.members.assign(static_cast<size_t>(count), Member{});
    for (Member& m : out.members)
        if (!r.string(m.name, "a member name")) return false;
    for (size_t i = 0; i < out.members.size(); ++i)
        if (!r.expectU8(kPrimitiveKind, "a member kind")) return false;
    // All types come before the first value, and a value's width depends on its type, so they are
    // stored first.
    for (Member& m : out.members) {
        uint8_t type = 0;
        if (!r.u8(type, "a primitive type")) return false;
        if (type != static_cast<uint8_t>(Primitive::Boolean) && type != static_cast<uint8_t>(Primitive::Int32))
            return r.fail("member '" + m.name + "' has the unsupported primitive type " + std::to_string(type));
        m.type = static_cast<Primitive>(type);
    }
    if (!r.expectI32(kLibraryId, "the class's library id")) return false;
    for (Member& m : out.members) {
        if (m.type == Primitive::Boolean) {
            uint8_t b = 0;
            if (!r.u8(b, "a boolean value")) return false;
            // Accepting only 0 and 1 keeps Member::value within its rule for booleans.
            if (b > 1) return r.fail("member '" + m.name + "' holds the boolean byte " + std::to_string(b));
            m.value = b;
        } else if (!r.i32(m.value, "an integer value")) {
            return false;
        }
    }
    if (!r.expectU8(kMessageEnd, "the last record type")) return false;
    if (!r.atEnd()) return r.fail(std::to_string(r.bytes.size() - r.pos) + " bytes follow the end of the record");
    return true;
}
}  // namespace

std::vector<uint8_t> encode(const Object& object) {
    Writer w;
    w.u8(kStreamHeader);
    w.i32(kRootId);
    w.i32(kHeaderId);
    w.i32(1);
    w.i32(0);
    w.u8(kLibrary);
    w.i32(kLibraryId);
    w.string(object.library);
    w.u8(kClassWithMembersAndTypes);
    w.i32(kRootId);
    w.string(object.className);
    w.i32(static_cast<int32_t>(object.members.size()));
    for (const Member& m : object.members) w.string(m.name);
    for (size_t i = 0; i < object.members.size(); ++i) w.u8(kPrimitiveKind);
    for (const Member& m : object.members) w.u8(static_cast<uint8_t>(m.type));
    w.i32(kLibraryId);
    for (const Member& m : object.members) {
        // Any non-zero boolean becomes 1, the only true byte readObject accepts.
        if (m.type == Primitive::Boolean) w.u8(m.value ? 1 : 0);
        else w.i32(m.value);
    }
    w.u8(kMessageEnd);
    // w.out is a member rather than a local variable, so without the move it would be copied.
    return std::move(w.out);
}

Result<Object> decode(const std::vector<uint8_t>& bytes) {
    Reader r(bytes);
    Object parsed;
    if (!readObject(r, parsed)) return Status::failure(Fault::Invalid, "", r.error);
    return parsed;
}

}  // namespace platform::record

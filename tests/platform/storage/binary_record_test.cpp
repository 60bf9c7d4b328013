/*
 * Checks the binary form of a single flat object in both directions: `encode` against bytes
 * written out by hand, and `decode` against those bytes, damaged copies and shortened ones. The
 * tests share the object from `sample`, whose 59-byte encoding fixes the offsets used in the table
 * of damaged records. Changing that object's names or members shifts those offsets and the
 * expected sizes.
 */
#include <gtest/gtest.h>

#include "platform/storage/binary_record.h"

using namespace platform::record;

namespace {
// Booleans are held as integers in `value`, so true is 1. The library name is a parameter so that
// its length can be varied without touching the rest of the record.
Object sample(std::string library = "Lib") {
    return Object{std::move(library), "Pair", {{"on", Primitive::Boolean, 1}, {"n", Primitive::Int32, -2}}};
}

void expectSameObject(const Object& a, const Object& b) {
    EXPECT_EQ(a.library, b.library);
    EXPECT_EQ(a.className, b.className);
    // A fatal assertion leaves this helper at once, which keeps the loop from indexing past the
    // shorter list.
    ASSERT_EQ(a.members.size(), b.members.size());
    for (size_t i = 0; i < a.members.size(); ++i) {
        EXPECT_EQ(a.members[i].name, b.members[i].name);
        EXPECT_EQ(a.members[i].type, b.members[i].type);
        EXPECT_EQ(a.members[i].value, b.members[i].value);
    }
}
}  // namespace

TEST(BinaryRecord, SmallObjectByteForByte) {
    const std::vector<uint8_t> expected{
        0x00, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 0, 0, 0, 0,  // stream header
        0x0c, 2, 0, 0, 0, 3, 'L', 'i', 'b',                                // library
        0x05, 1, 0, 0, 0, 4, 'P', 'a', 'i', 'r', 2, 0, 0, 0,               // class, 2 members
        2, 'o', 'n', 1, 'n',                                               // member names
        0, 0,                                                              // kinds: primitive
        1, 8,                                                              // boolean, int32
        2, 0, 0, 0,                                                        // library id
        1, 0xfe, 0xff, 0xff, 0xff,                                         // true, -2
        0x0b};                                                             // message end
    EXPECT_EQ(encode(sample()), expected);
    // Decodes the hand-written bytes rather than the output of `encode`, so a mistake shared by
    // both directions would still show.
    const auto back = decode(expected);
    ASSERT_TRUE(back) << back.status().message();
    expectSameObject(*back, sample());
}

TEST(BinaryRecord, LengthPrefixesUseSevenBitGroups) {
    // The lengths sit on both sides of the limits: 127 is the last to fit one prefix byte, and
    // 16384 (2 to the 14th) is the first to need three.
    for (size_t n : {0u, 127u, 128u, 300u, 16384u}) {
        Object o = sample(std::string(n, 'x'));
        std::vector<uint8_t> bytes = encode(o);
        const size_t prefix = n < 128 ? 1 : n < 16384 ? 2 : 3;
        // Header 17, library record type and id 5, the prefix, the name, then 32 bytes of class
        // data and 1 end byte. For "Lib" that is 17 + 5 + 1 + 3 + 32 + 1 = 59.
        EXPECT_EQ(bytes.size(), 17 + 5 + prefix + n + 32 + 1) << n;
        if (n == 300) {
            EXPECT_EQ(bytes[22], 0xac);  // 300 = 0b10_0101100: low seven bits with the high bit set
            EXPECT_EQ(bytes[23], 0x02);
        }
        const auto back = decode(bytes);
        ASSERT_TRUE(back) << n;
        expectSameObject(*back, o);
    }
}

TEST(BinaryRecord, RejectsAnythingButExactlyOneRecord) {
    const std::vector<uint8_t> good = encode(sample());
    struct Case {
        const char* what;
        size_t at;          // byte to change
        uint8_t value;
        const char* reason;  // part of the message
    };
    // Offsets count from 0 in the encoded sample. At 22, 0xff joins the following 'L' (0x4c) into
    // the length 127 + 76 * 128 = 9855, far past the data. At 38, 0x7f is the third byte of the
    // little-endian member count, making it 8323074.
    const Case cases[] = {
        {"another first record", 0, 0x01, "first record type"},
        {"another root id", 1, 2, "root object id"},
        {"another major version", 9, 2, "major version"},
        {"another library id", 18, 3, "library id"},
        {"a library name longer than the data", 22, 0x7f, "ends inside the library name"},
        {"a never-ending length prefix", 22, 0xff, "ends inside the library name"},
        {"a class record of another kind", 26, 4, "third record type"},
        {"a member that is not a primitive", 45, 1, "member kind"},
        {"an unsupported primitive type", 47, 7, "unsupported primitive type"},
        {"a boolean byte that is neither 0 nor 1", 53, 2, "boolean byte"},
        {"no message end", 58, 0x0a, "last record type"},
        {"a member count far beyond the data", 38, 0x7f, "member count"},
    };
    for (const Case& c : cases) {
        // A fresh copy per case keeps one change from hiding the next.
        std::vector<uint8_t> bytes = good;
        bytes[c.at] = c.value;
        const auto out = decode(bytes);
        EXPECT_FALSE(out) << c.what;
        EXPECT_NE(out.status().message().find(c.reason), std::string::npos) << c.what << ": " << out.status().message();
    }
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    const auto out = decode(trailing);
    EXPECT_FALSE(out);
    // Offsets 0 to 58 belong to the record, so the extra byte is at 59.
    EXPECT_EQ(out.status().message(), "1 bytes follow the end of the record (at byte 59)");
}

TEST(BinaryRecord, EveryTruncationIsAnError) {
    const std::vector<uint8_t> good = encode(sample());
    // Starts at 0 to cover empty input and stops before the full length, which is valid.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        const auto out = decode(cut);
        EXPECT_FALSE(out) << n;
        EXPECT_FALSE(out.status().message().empty()) << n;
    }
}

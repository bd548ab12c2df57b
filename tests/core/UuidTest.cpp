/*
 * Checks that `Uuid` parses only the 36-character hyphenated form in either letter case, prints in
 * both cases, and makes version 4 ids determined by the random source given.
 */
#include "core/SeededRandomSource.h"
#include "core/Uuid.h"

#include <gtest/gtest.h>

namespace tappino {
namespace {

// Bytes follow the text order, so the first byte is 0x0A and the last is 0x4D. Printing in upper
// case and parsing again gives the same id.
TEST(Uuid, ParsesCanonicalTextOfEitherCaseAndPrintsBothCases) {
    const auto uuid = Uuid::parse("0aB1c2D3-e4f5-4a6b-8C7d-9E0f1a2b3c4d");
    ASSERT_TRUE(uuid);
    EXPECT_EQ(uuid->lowerText(), "0ab1c2d3-e4f5-4a6b-8c7d-9e0f1a2b3c4d");
    EXPECT_EQ(uuid->upperText(), "0AB1C2D3-E4F5-4A6B-8C7D-9E0F1A2B3C4D");
    EXPECT_EQ(uuid->bytes()[0], 0x0A);
    EXPECT_EQ(uuid->bytes()[15], 0x4D);
    EXPECT_EQ(Uuid::parse(uuid->upperText()), uuid);
}

// Hyphens must be in their fixed places, with exactly 32 hex digits and nothing around them.
TEST(Uuid, RefusesEverythingButTheCanonicalForm) {
    const char* bad[] = {
        "",
        "0ab1c2d3e4f54a6b8c7d9e0f1a2b3c4d",        // no hyphens
        "{0ab1c2d3-e4f5-4a6b-8c7d-9e0f1a2b3c4d}",  // braces
        "0ab1c2d3-e4f5-4a6b-8c7d-9e0f1a2b3c4",     // short
        "0ab1c2d3-e4f5-4a6b-8c7d-9e0f1a2b3c4d0",   // long
        "0ab1c2d3-e4f5-4a6b-8c7d-9e0f1a2b3c4g",    // not hex
        "0ab1c2d-3e4f5-4a6b-8c7d-9e0f1a2b3c4d",    // hyphen misplaced
        " 0ab1c2d3-e4f5-4a6b-8c7d-9e0f1a2b3c4",    // white space
        "0ab1c2d3-e4f5-4a6b-8c7d+9e0f1a2b3c4d",    // another separator
    };
    for (const char* text : bad)
        EXPECT_EQ(Uuid::parse(text), std::nullopt) << text;
}

// Two sources with seed 7 give the same id, and the next draw from one source differs. Text
// position 14 is the version digit '4', and position 19 is the variant digit, one of 8, 9, a or b.
TEST(Uuid, RandomIsVersionFourAndFollowsTheSource) {
    SeededRandomSource a(7);
    SeededRandomSource b(7);
    const Uuid first = Uuid::random(a);
    EXPECT_EQ(first, Uuid::random(b));
    EXPECT_NE(first, Uuid::random(a));
    const std::string text = first.lowerText();
    EXPECT_EQ(text[14], '4');
    EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
}

}  // namespace
}  // namespace tappino

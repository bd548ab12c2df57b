/*
 * Checks parseJson and dumpJson. parseJson must accept up to maxJsonDepth levels of array and
 * object nesting, counted together, and refuse anything deeper. It must also refuse malformed
 * text, invalid UTF-8, surrogates and raw control characters. For ordinary input it keeps the last
 * of repeated names and full 64-bit unsigned integers. dumpJson must turn invalid UTF-8 into
 * replacement bytes instead of throwing, for both json and ordered_json.
 */
#include "core/Json.h"

#include <gtest/gtest.h>

#include <string>

namespace tappino {
namespace {

// Builds depth opening characters, the inner text, then depth closing characters; nested(2, '[',
// ']') gives "[[1]]".
std::string nested(int depth, char open, char close, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(depth), open) + inner +
           std::string(static_cast<std::size_t>(depth), close);
}

TEST(Json, NestingDepthIsLimited) {
    // The limit is inclusive: exactly maxJsonDepth levels parse, and one level more is refused.
    EXPECT_TRUE(parseJson(nested(maxJsonDepth, '[', ']')));
    EXPECT_FALSE(parseJson(nested(maxJsonDepth + 1, '[', ']')));
    // Far deeper than the stack could take when copied or written.
    EXPECT_FALSE(parseJson(nested(400000, '[', ']')));

    // maxJsonDepth nested objects, each opened by "{\"a\":", with 1 at the bottom and all braces
    // closed after it.
    std::string objects;
    for (int i = 0; i < maxJsonDepth; ++i)
        objects += "{\"a\":";
    objects += "1" + std::string(maxJsonDepth, '}');
    EXPECT_TRUE(parseJson(objects));
    // One extra array around the objects exceeds the limit, so arrays and objects add to the same
    // depth count.
    EXPECT_FALSE(parseJson("[" + objects + "]"));

    // Brackets inside strings, escaped quotes included, are text, not nesting.
    const std::string brackets = "\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"";
    const auto parsed = parseJson("[" + brackets + "]");
    ASSERT_TRUE(parsed);
    // The decoded text is 1000 '[', one quote and 1000 '{', so 1000 + 1 + 1000 = 2001 characters.
    EXPECT_EQ((*parsed)[0].get<std::string>().size(), 2001u);
    // Siblings do not add up.
    std::string wide = "[";
    // Each sibling is only 10 deep inside the outer array, so the depth stays at 11 however many
    // siblings follow.
    for (int i = 0; i < 1000; ++i)
        wide += nested(10, '[', ']') + ",";
    wide += "0]";
    EXPECT_TRUE(parseJson(wide));
}

TEST(Json, RefusesWhatIsNotJson) {
    // Each entry breaks one rule: truncation, trailing or missing commas, partial literals, single
    // quotes, trailing text, comments, bad bytes and unbalanced brackets. The length-5 std::string
    // keeps the embedded NUL that a plain char literal would cut off.
    const std::string refused[] = {
        "",
        "{",
        "{\"a\":1,}",
        "[1 2]",
        "nul",
        "{'a':1}",
        "[1] x",
        "/* c */ 1",
        "\"\xC3\x28\"",              // invalid UTF-8
        "\"\xED\xA0\x80\"",          // encoded surrogate
        "\"\\uD800\"",               // lone surrogate escape
        std::string("\"a\0b\"", 5),  // raw control character
        "]]]]]",
    };
    for (const auto& text : refused)
        EXPECT_EQ(parseJson(text), std::nullopt) << text;
}

TEST(Json, ParsesOrdinaryValues) {
    const auto value =
        parseJson("\xEF\xBB\xBF {\"a\": [1, 2.5, -3, true, null, \"\xE9\x9F\xB3\"], \"a\": 2}");
    ASSERT_TRUE(value);
    EXPECT_EQ((*value)["a"], 2);  // the last of repeated names
    EXPECT_EQ(parseJson("3"), nlohmann::json(3));
    EXPECT_EQ(parseJson("\"x\""), nlohmann::json("x"));
    // The largest uint64_t parses without losing precision.
    EXPECT_EQ(parseJson("18446744073709551615")->get<std::uint64_t>(), 18446744073709551615ULL);
}

TEST(Json, DumpNeverThrows) {
    // The literal is split so that the hex escape \xFF cannot absorb the following 'b' as another
    // hex digit.
    nlohmann::json json = {{"bad", std::string("a\xFF"
                                               "b")},
                           {"ok", "\xE9\x9F\xB3"}};
    std::string text;
    ASSERT_NO_THROW(text = dumpJson(json));
    // Only the invalid byte is replaced, by a fixed three-byte sequence. The valid multibyte text
    // under "ok" passes through unchanged.
    EXPECT_EQ(text,
              "{\"bad\":\"a\xEF\xBF\xBD"
              "b\",\"ok\":\"\xE9\x9F\xB3\"}");
    // ordered_json keeps insertion order, so "z" is written before "a".
    nlohmann::ordered_json ordered;
    ordered["z"] = std::string("\xC0");
    ordered["a"] = 1;
    ASSERT_NO_THROW(text = dumpJson(ordered));
    EXPECT_EQ(text, "{\"z\":\"\xEF\xBF\xBD\",\"a\":1}");
    // The repaired output is valid input for parseJson.
    EXPECT_TRUE(parseJson(text));
}

}  // namespace
}  // namespace tappino

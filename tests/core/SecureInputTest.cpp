/*
 * Checks SecureInput::securePID, which scans session records given as JSON values and returns the
 * secure-input PID of the first usable record belonging to the given user id. The cases fix which
 * JSON types count: the user id and the PID must be JSON integers, not Booleans, floats or text,
 * and the PID must lie in 1 through 2'147'483'647. Records that are not objects, belong to another
 * user, or carry a zero or missing PID are skipped, and the scan goes on to later records.
 */
#include "core/SecureInput.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tappino {
namespace {

using nlohmann::json;

// Builds a record with the two keys securePID reads; both values are taken as json so a case can
// give them any JSON type.
json record(json user, json pid) {
    return json{{"kCGSSessionUserIDKey", std::move(user)}, {"kCGSSessionSecureInputPID", std::move(pid)}};
}

TEST(SecureInput, PicksTheFirstUsableHolderOfTheUser) {
    struct Case {
        const char* name;
        std::vector<json> records;
        std::optional<std::int32_t> expected;
    };
    const Case cases[] = {
        {"no records", {}, std::nullopt},
        {"zero PID skipped, later record of same user counts", {record(501, 0), record(501, 777)}, 777},
        {"other user ignored", {record(502, 900), record(501, 901)}, 901},
        {"first usable wins", {record(501, 10), record(501, 11)}, 10},
        {"user id as Boolean", {record(true, 5)}, std::nullopt},
        {"user id as float", {record(501.0, 5)}, std::nullopt},
        {"user id as text", {record("501", 5)}, std::nullopt},
        {"user id missing", {json{{"kCGSSessionSecureInputPID", 5}}}, std::nullopt},
        {"PID as float", {record(501, 777.0)}, std::nullopt},
        {"PID as Boolean", {record(501, true)}, std::nullopt},
        {"PID negative", {record(501, -5)}, std::nullopt},
        {"PID at the top", {record(501, 2'147'483'647)}, 2'147'483'647},
        {"PID one past", {record(501, 2'147'483'648LL)}, std::nullopt},
        {"PID missing", {json{{"kCGSSessionUserIDKey", 501}}}, std::nullopt},
        {"PID 1", {record(501, 1)}, 1},
        {"user id past 64 bits signed",
         {record(json(std::uint64_t{18'446'744'073'709'551'615ULL}), 5)},
         std::nullopt},
        {"record not an object", {json::array({501, 5}), json(nullptr), record(501, 6)}, 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SecureInput::securePID(c.records, 501), c.expected) << c.name;
    }
}

TEST(SecureInput, MatchesUserIdsAboveTheSignedRange) {
    // A user id above the signed 32-bit range, stored as an unsigned JSON integer, still matches
    // the same unsigned user id.
    EXPECT_EQ(SecureInput::securePID({record(json(std::uint64_t{4'000'000'000}), 42)}, 4'000'000'000U), 42);
}

}  // namespace
}  // namespace tappino

/*
 * Checks which texts parseInt accepts, the 32-bit value each gives, and that the rest raise
 * ErrorCall with one fixed message. Accepted and rejected forms sit in two tables, and a separate
 * test covers very deep brackets.
 */
#include <gtest/gtest.h>

#include "base/io_error.h"
#include "text/parse_int.h"

namespace {

TEST(ParseInt, AcceptedForms) {
    // Values wrap modulo 2^32 into the signed range instead of failing: 4294967295 gives -1 and
    // 4294967297 gives 1. Since 10^32 is a multiple of 2^32, exponents from 32 up give 0, however
    // long they are. Leading zeros in an exponent do not count towards its size.
    struct Case { std::string_view text; int32_t value; } cases[] = {
        {"17", 17}, {" 17 ", 17}, {"(17)", 17}, {"((-17))", -17}, {"-(17)", -17},
        {"- 17", -17}, {"- -17", 17}, {"(-5)", -5}, {"-5", -5}, {"( ( 3 ) )", 3},
        {"0x1F", 31}, {"0X1f", 31}, {"0o17", 15}, {"0O17", 15}, {"007", 7}, {"0", 0},
        {"1e3", 1000}, {"1E+3", 1000}, {"12e0", 12}, {"1e-0", 1}, {"0e7", 0},
        {"1e32", 0}, {"3e99999999999999999999", 0}, {"1e0000000000000000000002", 100},
        {"4294967295", -1}, {"4294967296", 0}, {"4294967297", 1},
        {"2147483648", -2147483647 - 1}, {"-2147483649", 2147483647},
        {"-2147483648", -2147483647 - 1}, {"0xFFFFFFFF", -1}, {"0x100000001", 1},
        {"99999999999999999999", 1661992959},
        {"\t\n\v\f\r 8\xa0", 8}, {"- ( - ( 9 ) )", 9},
    };
    for (const Case& c : cases) {
        // Catching the error per row lets the remaining rows run and names the text that failed.
        try {
            EXPECT_EQ(parseInt(c.text), c.value) << testing::PrintToString(c.text);
        } catch (const ErrorCall& e) {
            ADD_FAILURE() << testing::PrintToString(c.text) << " failed: " << e.text;
        }
    }
}

TEST(ParseInt, DeepNestingNeedsNoRecursion) {
    // One call frame per bracket could exhaust the stack at this depth. The second text lacks a
    // single closing bracket and must still be rejected.
    std::string text = std::string(200000, '(') + "-7" + std::string(200000, ')');
    EXPECT_EQ(parseInt(text), -7);
    EXPECT_THROW(parseInt(std::string(200000, '(') + "7" + std::string(199999, ')')), ErrorCall);
}

TEST(ParseInt, RejectedForms) {
    // Spacing decides some cases: "--17" fails here although "- -17" is accepted above. The
    // string_view with an explicit length keeps its NUL byte, and "\x1c" is split from "5" so that
    // the digit does not join the hex escape.
    const std::string_view cases[] = {
        "", " ", "+17", "--17", "-+5", "1.0", "2.5e3", "1e-3", "0x", "0xg", "0o8", "0b1",
        "17a", "1 7", "5)", "(5", "()", "(5))", "-", "1.", "1e", "1e+", ".5", "5-",
        "'5'", "\"5\"", "a", "1,2", std::string_view("1\0", 2), "\x1c" "5", "(-)5",
        "1e-1", "0x1.5", "1_000",
    };
    for (std::string_view text : cases) {
        try {
            int32_t value = parseInt(text);
            ADD_FAILURE() << testing::PrintToString(text) << " gave " << value;
        } catch (const ErrorCall& e) {
            EXPECT_EQ(e.text, "Prelude.read: no parse") << testing::PrintToString(text);
        }
    }
}

}  // namespace

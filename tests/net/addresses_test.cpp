/*
 * Checks two input validators: is_https_address, which accepts only a narrow https form, and
 * is_key_hex, which accepts exactly 64 hex digits and lowers them in place.
 */
#include <gtest/gtest.h>

#include "net/addresses.h"

using namespace upgrades::update;

TEST(Addresses, https_form)
{
    // Accepted forms are a bare host, a trailing slash, a query with percent escapes plus a
    // fragment, and a host with upper-case letters and an inner dash.
    for (const char* good : {"https://a.example.org", "https://a.example.org/",
                             "https://a.example.org/x/y.json?a=1&b=%20#f", "https://A-b.Example.org/p"})
        EXPECT_TRUE(is_https_address(good)) << good;
    struct Row {
        const char* label;
        std::string text;
    };
    // Each row breaks one rule. Ports, user info, empty or over-long hosts, '..' in a path and
    // bytes outside printable ASCII are all refused.
    const Row bad[] = {
        {"http", "http://a.example.org/x"},
        {"no dot", "https://localhost/x"},
        {"dot dot in host", "https://a..example.org/x"},
        {"leading dash", "https://-a.example.org/x"},
        {"leading dot", "https://.a.example.org/x"},
        {"trailing dot", "https://a.example.org./x"},
        {"port", "https://a.example.org:8443/x"},
        {"user", "https://u@a.example.org/x"},
        {"bracketed", "https://[::1]/x"},
        {"space in path", "https://a.example.org/a b"},
        {"backslash", "https://a.example.org/a\\b"},
        {"dot dot in path", "https://a.example.org/a/../b"},
        {"byte above 0x7f", "https://a.example.org/\xc3\xa9"},
        {"control character", "https://a.example.org/a\tb"},
        {"DEL", "https://a.example.org/a\x7f"},
        {"empty host", "https:///x"},
        {"upper-case scheme", "HTTPS://a.example.org"},
        {"long host", "https://" + std::string(250, 'a') + ".org"},
    };
    for (const Row& row : bad)
        EXPECT_FALSE(is_https_address(row.text)) << row.label;
}

TEST(Addresses, key_form)
{
    std::string key(64, 'A');
    EXPECT_TRUE(is_key_hex(key));
    // Passing also rewrites the key: 64 upper-case 'A's come back as lower-case 'a's.
    EXPECT_EQ(key, std::string(64, 'a'));
    for (std::string bad : {std::string(63, 'a'), std::string(65, 'a'), std::string(63, 'a') + "g", std::string()}) {
        std::string copy = bad;
        EXPECT_FALSE(is_key_hex(copy)) << bad;
        // A refused key is tested on a copy, so any change made to it would show here.
        EXPECT_EQ(copy, bad) << "unchanged on failure";
    }
}

/*
 * Tests the user-facing wording of download results. download_outcome_text turns a
 * VerifiedDownload kind and detail into a sentence and prints one log line, and
 * download_trouble_text picks a phrase for an error string by rules tried in order. The helpers
 * contains_word, address_host and exit_code_text are checked on their own.
 */
#include <gtest/gtest.h>

#include "net/download_texts.h"
#include "net/verified_download.h"

using namespace sdlfe;

TEST(DownloadTexts, outcome_sentences_and_log_line)
{
    struct Row {
        VerifiedDownload::Kind kind;
        const char* detail;
        const char* log;
        const char* sentence;
    };
    // ok has no sentence of its own here and gets the same 'can't be checked' text as the sums
    // cases. stopped is worded from its detail: the connection sentence when the detail is empty,
    // and the folder sentence for a permission error.
    const Row rows[] = {
        {VerifiedDownload::ok, "", "ok", "This release can't be checked, so nothing was downloaded. Try again later."},
        {VerifiedDownload::canceled, "", "canceled", "The download was canceled. Nothing was installed."},
        {VerifiedDownload::no_sums, "", "no SHA256SUMS",
         "This release can't be checked, so nothing was downloaded. Try again later."},
        {VerifiedDownload::sums_not_fetched, "Could not resolve host: a",
         "SHA256SUMS not fetched: Could not resolve host: a",
         "It can't be downloaded right now (check the internet connection). Nothing was installed."},
        {VerifiedDownload::no_sums_line, "", "no SHA256SUMS line",
         "This release can't be checked, so nothing was downloaded. Try again later."},
        {VerifiedDownload::stopped, "", "stopped",
         "It can't be downloaded right now (check the internet connection). Nothing was installed."},
        {VerifiedDownload::stopped, "the download could not be kept: Permission denied",
         "stopped: the download could not be kept: Permission denied",
         "Its folder can't be written. Nothing was installed."},
        {VerifiedDownload::mismatch, "", "does not match its SHA256SUMS line",
         "The download arrived damaged, so nothing was installed. Try again."},
        {VerifiedDownload::sums_not_trusted, "its SHA256SUMS is not signed",
         "SHA256SUMS not trusted: its SHA256SUMS is not signed",
         "This release can't be checked, so nothing was downloaded. Try again later."},
    };
    for (const Row& row : rows) {
        VerifiedDownload result;
        result.kind = row.kind;
        result.detail = row.detail;
        testing::internal::CaptureStdout();
        std::string sentence = download_outcome_text(result, "a.zip");
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(sentence, row.sentence) << row.log;
        // The log names the file and gives the kind's short label, followed by ': ' and the detail
        // when there is one.
        EXPECT_EQ(log, std::string("fl3: launcher: download of a.zip: ") + row.log + "\n");
    }
}

TEST(DownloadTexts, trouble_text_first_rule_wins)
{
    struct Row {
        const char* error;
        const char* text;
    };
    // The first matching rule decides: 'sha denied' is reported as damaged, not as a folder
    // problem, and upper-case 'DISK FULL' still matches the disk rule. An empty or unknown error
    // falls to the connection sentence.
    const Row rows[] = {
        {"Failure writing output: DISK FULL", "There is no room for it on the disk"},
        {"Access denied", "Its folder can't be written"},
        {"sha denied", "The file arrived damaged"},
        {"it is 12 bytes, not 14", "The file arrived damaged"},
        {"read-only file system", "Its folder can't be written"},
        {"ENOSPC", "There is no room for it on the disk"},
        {"canceled", "It was canceled"},
        {"", "It can't be downloaded right now (check the internet connection)"},
        {"Could not resolve host", "It can't be downloaded right now (check the internet connection)"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(download_trouble_text(row.error), row.text) << row.error;
}

TEST(DownloadTexts, words_hosts_and_exit_codes)
{
    // contains_word is a case-sensitive substring test, and an empty word is found.
    EXPECT_TRUE(contains_word("abc", ""));
    EXPECT_TRUE(contains_word("abc", "bc"));
    EXPECT_FALSE(contains_word("abc", "BC"));
    EXPECT_FALSE(contains_word("ab", "abc"));

    EXPECT_EQ(address_host("https://a.example.org:8443/x/y"), "a.example.org:8443");
    EXPECT_EQ(address_host("https://a.example.org"), "a.example.org");
    EXPECT_EQ(address_host("file:///tmp/x"), "file");
    EXPECT_EQ(address_host("no scheme/x"), "no scheme/x");

    // 1 and 255 read as closing with an error, and 0 and 256 as stopping unexpectedly. The two
    // large codes below get the missing-file sentence, and 0xC0000005 does not.
    EXPECT_EQ(exit_code_text(255), "closed with an error");
    EXPECT_EQ(exit_code_text(1), "closed with an error");
    EXPECT_EQ(exit_code_text(256), "stopped unexpectedly");
    EXPECT_EQ(exit_code_text(0), "stopped unexpectedly");
    EXPECT_EQ(exit_code_text(0xC0000135u), "is missing a file it needs; reinstalling it may help");
    EXPECT_EQ(exit_code_text(0xC000007Bu), "is missing a file it needs; reinstalling it may help");
    EXPECT_EQ(exit_code_text(0xC0000005u), "stopped unexpectedly");
}

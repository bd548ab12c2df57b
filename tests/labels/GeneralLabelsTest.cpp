/*
 * Checks the Japanese wording that the general label helpers produce for seconds, burst key
 * counts, a login-item error and the update-check caption. The labels are built with the numeric
 * locale switched to a German one, so a locale decimal comma would show up as a mismatch.
 */
#include "app/labels/GeneralLabels.h"
#include "app/labels/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <utility>
#include <vector>

namespace tappino {
namespace {

TEST(GeneralLabelsTest, ValuesAndInsertedTexts) {
    // A decimal comma in the user's locale must not reach the seconds.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const std::vector<std::pair<QString, QString>> cases{
        {secondsText(2.0), "2.0 秒"},
        {secondsText(2.5), "2.5 秒"},
        {secondsText(10.0), "10.0 秒"},
        {burstKeyCountDisplayText(1), "1 打"},
        {burstKeyCountDisplayText(20), "20 打"},
        {loginItemErrorText("%1 & <b>x</b>"), "ログイン時の起動を切り替えられませんでした: %1 & <b>x</b>"},
        {updateCheckCaption("example.org"),
         "オンにすると 1 日 1 回、example.org "
         "から最新の版の情報だけを取りに行きます。個人情報や入力した内容は送りません"
         "（ふつうのウェブの通信と同じく、IP アドレスと OS・アプリの版は先方に伝わります）。"},
    };
    // The saved locale is restored as soon as the labels are built and before any expectation
    // runs, so later tests in the process see the original locale again.
    std::setlocale(LC_NUMERIC, saved.c_str());
    for (const auto& [shown, expected] : cases)
        EXPECT_EQ(shown, expected);
}

}  // namespace
}  // namespace tappino

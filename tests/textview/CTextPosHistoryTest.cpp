/*
 * Checks a bounded, most-recently-used list of file positions: small entries go in through add(),
 * find() looks them up, and the order is read back as a list of paths.
 */
#include "textview/CTextPosHistory.h"

#include <gtest/gtest.h>

namespace vexo {
namespace {

CTextPosHistoryData entry(const QString &path, int topLine)
{
    CTextPosHistoryData e;
    e.path = path;
    e.topLine = topLine;
    return e;
}

QStringList paths(const CTextPosHistory &history)
{
    QStringList list;
    for (const CTextPosHistoryData &e : history.entries())
        list << e.path;
    return list;
}

TEST(CTextPosHistoryTest, KeepsTheSevenMostRecentFilesByExactPath)
{
    CTextPosHistory history;
    for (int i = 1; i <= 8; ++i)
        history.add(entry(QStringLiteral("/f%1").arg(i), i));
    // Eight adds into seven places push out /f1, the oldest.
    EXPECT_EQ(paths(history), QStringList({"/f8", "/f7", "/f6", "/f5", "/f4", "/f3", "/f2"}));

    // Looking up moves to the front; adding the same path replaces it.
    ASSERT_TRUE(history.find("/f4").has_value());
    EXPECT_EQ(paths(history).front(), "/f4");
    history.add(entry("/f6", 60));
    // find() had put /f4 first; /f6 now goes ahead of it and its old place closes up.
    EXPECT_EQ(paths(history), QStringList({"/f6", "/f4", "/f8", "/f7", "/f5", "/f3", "/f2"}));
    EXPECT_EQ(history.find("/f6")->topLine, 60);

    // Names compare exactly: README is not Readme.
    history.add(entry("/README", 1));
    EXPECT_FALSE(history.find("/Readme").has_value());
    // The list was full, so /README took the place of /f2.
    EXPECT_EQ(history.entries().size(), CTextPosHistory::kMaxEntries);
}

} // namespace
} // namespace vexo

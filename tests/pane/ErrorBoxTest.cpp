#include "pane/ErrorBox.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace vexo;

TEST(ErrorBoxTest, SystemAndHResultTexts)
{
    // The system's own words, in whatever language it speaks.
    const QString noEntry = QString::fromLocal8Bit(std::strerror(ENOENT));
    EXPECT_EQ(systemErrorText(ENOENT, u"/a/b"_qs), u"/a/b\n"_qs + noEntry);
    EXPECT_EQ(systemErrorText(EACCES, {}), QString::fromLocal8Bit(std::strerror(EACCES)));
    EXPECT_EQ(systemErrorText(0, u"/x"_qs), u"/x\nUnknown error"_qs);
    EXPECT_EQ(systemErrorText(987654, {}), u"Unknown error"_qs);
    // Facility 8 carries a system code in its low 16 bits.
    EXPECT_EQ(hresultErrorText(0x80080002, u"p"_qs), u"p\n"_qs + noEntry);
    EXPECT_EQ(hresultErrorText(0x80004005, u"p"_qs), u"p\nUnknown HRESULT error 80004005"_qs);
    EXPECT_EQ(hresultErrorText(0x1, {}), u"Unknown HRESULT error 00000001"_qs);
}

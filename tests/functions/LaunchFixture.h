#pragma once

#include "PaneFixture.h"
#include "platform/FileName.h"
#include "support/ArgvRecord.h"

#include <cstdlib>

namespace vexo::test {

// Panes, plus the argv recorder for programs to run: a folder with a fake
// "xdg-open" (the recorder again) goes first on PATH, so that opening with
// the desktop's association is recorded too.
class LaunchFixture : public PaneFixture {
protected:
    void SetUp() override
    {
        recordArgumentsInto(records.path());
        tools.makeSymlink(platform::encodeFileName(argvRecorderPath()), "xdg-open");
        if (const char *path = std::getenv("PATH"))
            m_oldPath = path;
        ::setenv("PATH", (tools.encodedPath() + ":" + m_oldPath).constData(), 1);
    }
    void TearDown() override { ::setenv("PATH", m_oldPath.constData(), 1); }

    QByteArray xdgOpen() const { return tools.encodedPath() + "xdg-open"; }
    static QByteArray recorder() { return platform::encodeFileName(argvRecorderPath()); }

    TempDir records;
    TempDir tools;

private:
    QByteArray m_oldPath;
};

} // namespace vexo::test

#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace vexo {

// What the viewer remembers of one file for the session: where it was and
// the settings the user changed there. -1 means "not set".
struct CTextPosHistoryData {
    QString path; // compared exactly
    std::int32_t topLine = 0;
    std::int16_t width = -1; // the width setting, or bytes per row when the stored mode is binary
    std::int16_t tabSize = -1;
    std::int16_t viewerMode = -1;
    std::int16_t textCode = -1;
    std::uint16_t changedFlags = 0; // CTextData::Changed bits
};

// The per-file memory of the viewer, most recent first. Kept by the
// application for the session (never written to the settings file); UI
// thread.
class CTextPosHistory {
public:
    // At most this many entries stay after an add.
    static constexpr int kMaxEntries = 7;

    // The entry of path, moved to the front; nothing when there is none.
    std::optional<CTextPosHistoryData> find(const QString &path);
    // Puts entry in front, replacing the one of the same path, and drops the
    // oldest beyond kMaxEntries.
    void add(const CTextPosHistoryData &entry);

    const QList<CTextPosHistoryData> &entries() const { return m_entries; }

private:
    QList<CTextPosHistoryData> m_entries;
};

} // namespace vexo

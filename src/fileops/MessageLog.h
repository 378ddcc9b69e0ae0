#pragma once

#include <QList>
#include <QString>

namespace vexo {

// The lines of the message log, oldest first, in a ring of a fixed number
// of slots: once it is full a new line drops the oldest. Slots are taken
// as lines arrive, so a large capacity costs nothing until it is used.
// Appending and reading a line are O(1). Not thread-safe: the UI thread
// owns it (operations reach it through OperationChannel).
class MessageLog {
public:
    static constexpr int kDefaultCapacity = 100;

    // capacity 0 or less gives kDefaultCapacity.
    explicit MessageLog(int capacity = kDefaultCapacity);

    enum class Appended { NewLine, Continued };
    // newLine false appends text to the newest line; into an empty log it
    // starts a line all the same:
    //   capacity 3: "a" "b" "c" "d" as new lines => "b" "c" "d"
    //   "x", then " ... Copied" continued => "x ... Copied"
    Appended append(const QString &text, bool newLine);

    // Empties the log and sets its capacity (0 or less: kDefaultCapacity).
    void reset(int capacity);

    int capacity() const { return m_capacity; }
    int count() const { return int(m_slots.size()); }
    // Line index, 0 being the oldest; index within 0..count() - 1.
    const QString &line(int index) const;

private:
    QList<QString> m_slots;
    int m_capacity;
    int m_start = 0; // slot of the oldest line once the ring is full
};

} // namespace vexo

/*
 * Keeps the lines in a list that grows up to the capacity and is then overwritten in place.
 * m_start stays 0 until the list is full, so the same modulo step finds a slot in both phases.
 */
#include "fileops/MessageLog.h"

namespace vexo {

namespace {

int validCapacity(int capacity)
{
    return capacity > 0 ? capacity : MessageLog::kDefaultCapacity;
}

} // namespace

MessageLog::MessageLog(int capacity) : m_capacity(validCapacity(capacity))
{
}

MessageLog::Appended MessageLog::append(const QString &text, bool newLine)
{
    if (!newLine && !m_slots.isEmpty()) {
        // The newest line sits just before the oldest in the ring: with capacity 3, three lines
        // and m_start 1, it is slot (1 + 3 - 1) % 3 = 0.
        m_slots[(m_start + m_slots.size() - 1) % m_capacity] += text;
        return Appended::Continued;
    }
    if (m_slots.size() < m_capacity) {
        m_slots.append(text);
    } else {
        m_slots[m_start] = text;
        m_start = (m_start + 1) % m_capacity;
    }
    return Appended::NewLine;
}

void MessageLog::reset(int capacity)
{
    m_slots.clear();
    m_slots.squeeze();
    m_start = 0;
    m_capacity = validCapacity(capacity);
}

const QString &MessageLog::line(int index) const
{
    Q_ASSERT_X(index >= 0 && index < m_slots.size(), "MessageLog::line", "index outside the log");
    return m_slots[(m_start + index) % m_capacity];
}

} // namespace vexo

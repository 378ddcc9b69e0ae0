#pragma once

#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

namespace vexo::platform {

// Compares names in the user's locale ignoring case, kana type and
// character width; with numeric set, digit runs compare by their value
// ("file2" < "file10"). ICU underneath.
//
// A sort key turns a name into bytes whose plain byte order is the
// collator's order, so a list is sorted with one key per name instead of
// n log n collator calls. Opening a collator costs about a millisecond:
// use forLocale(), which keeps one per thread and mode. Not for sharing
// across threads.
class LocaleCollator {
public:
    explicit LocaleCollator(bool numeric);
    ~LocaleCollator();
    LocaleCollator(const LocaleCollator &) = delete;
    LocaleCollator &operator=(const LocaleCollator &) = delete;

    // The collator of the calling thread for the mode.
    static LocaleCollator &forLocale(bool numeric);

    // False when ICU could not open any collator; compare() then falls
    // back to a case-insensitive comparison of the texts.
    bool isValid() const;

    // Negative, zero or positive.
    int compare(QStringView a, QStringView b) const;

    // Appends the sort key of text (ending in a 0 byte, which holds no
    // other 0 byte) to keys and returns its length. Two keys compared as
    // unsigned bytes give the order compare() gives.
    std::size_t appendSortKey(QStringView text, std::vector<std::uint8_t> &keys) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace vexo::platform

#include "platform/LocaleCollator.h"

#include <QString>

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <cstring>

namespace vexo::platform {

struct LocaleCollator::Impl {
    UCollator *collator = nullptr;
};

LocaleCollator::LocaleCollator(bool numeric) : m_impl(std::make_unique<Impl>())
{
    UErrorCode status = U_ZERO_ERROR;
    // The default locale follows LANG / LC_ALL. The C locale maps to
    // en_US_POSIX, whose collation is ASCII order (case first): the root
    // collation serves it instead.
    const char *locale = uloc_getDefault();
    if (std::strncmp(locale, "en_US_POSIX", 11) == 0)
        locale = "";
    m_impl->collator = ucol_open(locale, &status);
    if (U_FAILURE(status)) {
        if (m_impl->collator)
            ucol_close(m_impl->collator);
        status = U_ZERO_ERROR;
        m_impl->collator = ucol_open("", &status);
        if (U_FAILURE(status)) {
            if (m_impl->collator)
                ucol_close(m_impl->collator);
            m_impl->collator = nullptr;
            return;
        }
    }
    // Secondary strength: case, width and kana type are tertiary (or
    // quaternary) differences, accents stay secondary ones.
    ucol_setStrength(m_impl->collator, UCOL_SECONDARY);
    status = U_ZERO_ERROR;
    ucol_setAttribute(m_impl->collator, UCOL_NUMERIC_COLLATION, numeric ? UCOL_ON : UCOL_OFF, &status);
}

LocaleCollator::~LocaleCollator()
{
    if (m_impl->collator)
        ucol_close(m_impl->collator);
}

LocaleCollator &LocaleCollator::forLocale(bool numeric)
{
    thread_local LocaleCollator plain(false);
    thread_local LocaleCollator digits(true);
    return numeric ? digits : plain;
}

bool LocaleCollator::isValid() const
{
    return m_impl->collator != nullptr;
}

int LocaleCollator::compare(QStringView a, QStringView b) const
{
    if (!m_impl->collator) {
        const qsizetype common = std::min(a.size(), b.size());
        for (qsizetype i = 0; i < common; ++i) {
            const char16_t x = a[i].toUpper().unicode();
            const char16_t y = b[i].toUpper().unicode();
            if (x != y)
                return x < y ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
    }
    const UCollationResult result =
        ucol_strcoll(m_impl->collator, reinterpret_cast<const UChar *>(a.utf16()), int32_t(a.size()),
                     reinterpret_cast<const UChar *>(b.utf16()), int32_t(b.size()));
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

std::size_t LocaleCollator::appendSortKey(QStringView text, std::vector<std::uint8_t> &keys) const
{
    const std::size_t start = keys.size();
    if (!m_impl->collator) {
        // Upper-cased code units, 7 bits to a byte with the top bit set:
        // never 0, and byte order is code-unit order.
        for (QChar c : text) {
            const char16_t u = c.toUpper().unicode();
            keys.push_back(std::uint8_t(0x80 | (u >> 14)));
            keys.push_back(std::uint8_t(0x80 | ((u >> 7) & 0x7F)));
            keys.push_back(std::uint8_t(0x80 | (u & 0x7F)));
        }
        keys.push_back(0);
        return keys.size() - start;
    }
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    const auto length = int32_t(text.size());
    // A name needs a few bytes per character; guess, then grow once.
    std::size_t room = std::size_t(text.size()) * 4 + 16;
    for (;;) {
        keys.resize(start + room);
        const int32_t needed = ucol_getSortKey(m_impl->collator, source, length, keys.data() + start, int32_t(room));
        if (needed <= 0) {
            keys.resize(start);
            keys.push_back(0);
            return 1;
        }
        if (std::size_t(needed) <= room) {
            keys.resize(start + std::size_t(needed));
            return std::size_t(needed);
        }
        room = std::size_t(needed);
    }
}

} // namespace vexo::platform

#pragma once

#include <QString>

#include <cstdint>

namespace vexo {

// The date column of a pane, chosen by FilerOpt 0x20 (date), 0x40 (time)
// and 0x10000 (four-digit years).
enum class DateFormat : std::uint8_t { None, Date, Time, DateTime, FourDigitDate, FourDigitDateTime };

DateFormat dateFormatFor(std::uint32_t filerOpt);

// A time in seconds since 1970 UTC in local time, with the leading blank
// of the column:
//   (Date, t) => " 24/03/05",  (FourDigitDateTime, t) => " 2024/03/05 14:07:09"
// A time local-time conversion cannot represent (beyond the years 1 to
// 9999, or out of range altogether) gives a placeholder of the same width:
// " ----/--/-- --:--:--". None gives "".
QString dateText(DateFormat format, std::int64_t secondsSince1970);

} // namespace vexo

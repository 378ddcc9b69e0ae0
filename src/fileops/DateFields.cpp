#include "fileops/DateFields.h"

#include <QDateTime>

namespace vexo {

DateFields DateFields::fromSeconds(std::int64_t secondsSince1970)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(secondsSince1970, Qt::LocalTime);
    const QDate date = local.date();
    const QTime time = local.time();
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
}

std::optional<std::int64_t> DateFields::toSeconds() const
{
    constexpr int kFirstYear = 1970;
    constexpr int kLastYear = 9999;
    if (year < kFirstYear || year > kLastYear)
        return std::nullopt;
    // QDate and QTime refuse what does not exist (February 31st, 24:00)
    // instead of carrying it over into the next day.
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime local(date, time, Qt::LocalTime);
    // A time in the hour skipped when the clocks go forward is invalid or
    // moved by an hour: either way not the time typed.
    if (!local.isValid() || local.date() != date || local.time() != time)
        return std::nullopt;
    return local.toSecsSinceEpoch();
}

} // namespace vexo

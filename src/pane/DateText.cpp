/*
 * Maps option bits to a date format and writes a timestamp in that format as local time. dateText
 * rejects what it cannot show step by step, each time returning a dashed placeholder, and builds
 * the digits only after that.
 */
#include "pane/DateText.h"

#include "pane/DisplayOptBit.h"

#include <QDateTime>

namespace vexo {

namespace {

// QDateTime counts milliseconds in 64 bits: seconds beyond this overflow.
constexpr std::int64_t kLargestSeconds = std::int64_t(9'000'000'000'000'000) / 1000;

// Pads with a zero to two digits, so 5 becomes 05 and columns stay aligned.
QString two(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString placeholder(DateFormat format)
{
    // Dashes stand where dateText puts digits, with the same blanks and separators, so both texts
    // have equal length.
    switch (format) {
    case DateFormat::Date:
        return QStringLiteral(" --/--/--");
    case DateFormat::Time:
        return QStringLiteral(" --:--:--");
    case DateFormat::DateTime:
        return QStringLiteral(" --/--/-- --:--:--");
    case DateFormat::FourDigitDate:
        return QStringLiteral(" ----/--/--");
    case DateFormat::FourDigitDateTime:
        return QStringLiteral(" ----/--/-- --:--:--");
    case DateFormat::None:
        break;
    }
    return {};
}

} // namespace

// The year bit matters only together with the date bit: 0x20 with 0x10000 gives FourDigitDate,
// while 0x40 with 0x10000 is still Time.
DateFormat dateFormatFor(std::uint32_t filerOpt)
{
    const bool date = filerOpt & DisplayOptBit::ShowDate;
    const bool time = filerOpt & DisplayOptBit::ShowTime;
    const bool fourDigits = filerOpt & DisplayOptBit::FourDigitYear;
    if (date && time)
        return fourDigits ? DateFormat::FourDigitDateTime : DateFormat::DateTime;
    if (date)
        return fourDigits ? DateFormat::FourDigitDate : DateFormat::Date;
    return time ? DateFormat::Time : DateFormat::None;
}

QString dateText(DateFormat format, std::int64_t secondsSince1970)
{
    if (format == DateFormat::None)
        return {};
    // This has to come before the QDateTime is made, since that is where the milliseconds would
    // overflow.
    if (secondsSince1970 > kLargestSeconds || secondsSince1970 < -kLargestSeconds)
        return placeholder(format);
    const QDateTime local = QDateTime::fromSecsSinceEpoch(secondsSince1970).toLocalTime();
    if (!local.isValid())
        return placeholder(format);
    const QDate date = local.date();
    const QTime time = local.time();
    // The year is checked after the conversion, as the local year can differ from the UTC one near
    // a year's end.
    if (date.year() < 1 || date.year() > 9999)
        return placeholder(format);
    const QString clock = two(time.hour()) + u':' + two(time.minute()) + u':' + two(time.second());
    // The century is dropped: 2005 gives 5, padded to 05.
    const QString shortDate = two(date.year() % 100) + u'/' + two(date.month()) + u'/' + two(date.day());
    const QString longDate = QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')) + u'/' + two(date.month())
        + u'/' + two(date.day());
    switch (format) {
    case DateFormat::Date:
        return u' ' + shortDate;
    case DateFormat::Time:
        return u' ' + clock;
    case DateFormat::DateTime:
        return u' ' + shortDate + u' ' + clock;
    case DateFormat::FourDigitDate:
        return u' ' + longDate;
    case DateFormat::FourDigitDateTime:
        return u' ' + longDate + u' ' + clock;
    case DateFormat::None:
        break;
    }
    return {};
}

} // namespace vexo

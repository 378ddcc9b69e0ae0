#pragma once

#include <cstdint>
#include <optional>

namespace vexo {

// A date and time as the attribute dialog edits it: six fields in local
// time. UI thread or any; no state.
struct DateFields {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    // The local time of seconds since 1970 UTC.
    static DateFields fromSeconds(std::int64_t secondsSince1970);

    // The time the fields name, or none when they name no time: a year
    // before 1970 or after 9999, a month outside 1-12, a day the month does
    // not have (2023/02/29, 2024/04/31), an hour, minute or second out of
    // range, or a local time the clocks skip. Never moved to another day:
    // the fields must come back as typed.
    //   {2024, 2, 29, 12, 0, 0} => a time,  {2024, 2, 31, ...} => none
    std::optional<std::int64_t> toSeconds() const;

    bool operator==(const DateFields &) const = default;
};

} // namespace vexo

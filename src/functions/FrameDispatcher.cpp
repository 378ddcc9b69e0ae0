#include "functions/FrameDispatcher.h"

#include "functions/detail/NotAvailable.h"

#include <algorithm>

namespace vexo {

namespace {

constexpr int kFrameFunctions[] = {
    1,   // Exit
    23,  // GoToOtherWindow (back from a side view)
    25,  // Shell Execute (from a viewer)
    34,  // Minimize Window
    35,  // Maximize Window
    61,  // Move split bar to left
    62,  // Move split bar to right
    63,  // Move split bar to center
    64,  // Move Window
    65,  // Resize Window
    68,  // Restore Window
    71,  // Maximize Window Extra
    73,  // From Function List
    86,  // Move bottom split bar up
    87,  // Move bottom split bar down
    88,  // Move bottom split bar to default
    89,  // Scroll Msg up
    90,  // Scroll Msg down
    91,  // Message Clear
    95,  // Refresh wall paper
    102, // Stop Sound
    123, // Maximize Window Extra Toggle
    135, // Toggle SideView
    140, // Toggle Alpha Window
    142, // Move split bar to a side
};

} // namespace

FrameDispatcher::FrameDispatcher(std::function<void(const QString &text)> showStatusText)
    : m_showStatusText(std::move(showStatusText))
{
}

bool FrameDispatcher::isFrameFunction(int number)
{
    return std::find(std::begin(kFrameFunctions), std::end(kFrameFunctions), number) != std::end(kFrameFunctions);
}

void FrameDispatcher::setHandler(int number, Handler handler)
{
    if (number >= 0 && number < kFunctionCount)
        m_handlers[size_t(number)] = std::move(handler);
}

void FrameDispatcher::setHandler(std::initializer_list<int> numbers, const Handler &handler)
{
    for (int number : numbers)
        setHandler(number, handler);
}

bool FrameDispatcher::hasHandler(int number) const
{
    return number >= 0 && number < kFunctionCount && m_handlers[size_t(number)];
}

void FrameDispatcher::runFrameFunction(FunctionCode code)
{
    const int number = functionNumberOf(code);
    if (hasHandler(number))
        m_handlers[size_t(number)](code);
    else if (isFrameFunction(number) && m_showStatusText)
        m_showStatusText(detail::notAvailableText(code));
}

} // namespace vexo

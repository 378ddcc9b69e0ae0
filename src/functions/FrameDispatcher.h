#pragma once

#include "functions/FunctionCode.h"

#include <QString>

#include <array>
#include <functional>
#include <initializer_list>

namespace vexo {

// The main frame's dispatcher: runs the frame-level functions (window,
// split bars, message log, side view, backdrop, sound) for every window
// kind; the viewers and the directory panes hand it the numbers they do
// not run themselves. Each feature registers the handler of its numbers at
// start-up. A frame-level number without a handler says so on the status
// bar; any other number does nothing. UI thread.
class FrameDispatcher {
public:
    using Handler = std::function<void(FunctionCode code)>;

    explicit FrameDispatcher(std::function<void(const QString &text)> showStatusText);

    void runFrameFunction(FunctionCode code);

    // Makes handler run number (the last registration wins); an empty
    // handler removes it.
    void setHandler(int number, Handler handler);
    void setHandler(std::initializer_list<int> numbers, const Handler &handler);
    bool hasHandler(int number) const;

    // Whether number is one of the frame-level functions.
    static bool isFrameFunction(int number);

private:
    std::array<Handler, kFunctionCount> m_handlers;
    std::function<void(const QString &text)> m_showStatusText;
};

} // namespace vexo

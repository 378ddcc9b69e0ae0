#pragma once

#include "platform/Result.h"

namespace vexo {

// Why a copy, move or delete of one entry failed, as the operation error
// box names it. The numbers are the ones the box's reason lines follow.
enum class OpFailure : int {
    Ok = 0,
    SystemError = 2,  // the system's text for the error
    ArchiveError = 3, // inside an archive module
    ReadError = 4,
    WriteError = 5,
    TooLarge = 6,     // too large to pass through memory
    Unsupported = 7,
};

// The outcome of one such primitive: the kind and the error behind it. A
// cancel is a SystemError whose error is Error::cancelled(): never success,
// never an error box.
struct OpOutcome {
    OpFailure failure = OpFailure::Ok;
    Error error;

    bool ok() const { return failure == OpFailure::Ok; }
    bool isCancelled() const { return failure == OpFailure::SystemError && error.isCancelled(); }

    static OpOutcome success() { return {}; }
    static OpOutcome of(OpFailure failure, Error error = {}) { return {failure, std::move(error)}; }
    // Ok for a result that succeeded, else SystemError with its error.
    static OpOutcome fromResult(const Result<void> &result)
    {
        return result ? success() : of(OpFailure::SystemError, result.error());
    }
};

} // namespace vexo

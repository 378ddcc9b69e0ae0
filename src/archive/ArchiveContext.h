#pragma once

#include "archive/ArchiveRequests.h"
#include "archive/MemberNameDecoder.h"

namespace vexo {

namespace platform {
class PassphraseSource;
}

// What every module needs besides its archive: the limits against bombs,
// the member-name code and who answers for passwords. Owned by the
// program; modules keep a reference for their short life.
struct ArchiveContext {
    ArchiveLimits limits;
    NameCode nameCode = NameCode::Automatic;
    platform::PassphraseSource *passphrases = nullptr;
};

} // namespace vexo

#pragma once

#include "platform/Result.h"
#include "textview/CTextData.h"
#include "textview/MarkOffset.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace vexo {

// The text of a selection as the clipboard takes it (Unicode): each range
// decoded from the state its first byte is in, the ranges joined by the
// document's line end (LF when it has only LF ends, CR when only CR, else
// CR LF) unless the text so far ends in CR or LF. UI thread.
class SelectionText {
public:
    // Copying more than this is refused (TooLarge): the text takes twice
    // the bytes and more, and a whole file of a gigabyte or more would
    // exhaust the memory the program and the clipboard's receivers have.
    static constexpr std::uint64_t kCopyLimit = std::uint64_t(128) << 20;
    static constexpr int TooLarge = 446; // "マークサイズが大きすぎます。"

    // The text; empty for no bytes. Errors: TooLarge, the document's read
    // error, or Error::cancelled() when keepWaiting gave up a wait for the
    // layout pass.
    static Result<QString> build(CTextData &document, const QList<MarkOffset_t> &ranges,
                                 const CTextData::KeepWaiting &keepWaiting);

    // The line end put between ranges for a document's line-end kinds.
    static QString lineEnd(std::uint16_t lineEndKinds);
};

} // namespace vexo

#pragma once

#include <QString>

namespace vexo {

// Why a typed name cannot name an entry of a folder: the message id of the
// refusal, or 0 when it can. A name is one part of a path: no '/' and no
// NUL in it, and neither "." nor "..", which name folders that exist.
//   "a.txt" => 0,  "a/b" => WithSeparator,  ".." => DotName,  "" => DotName
int newNameProblem(const QString &name);

namespace NewNameMessage {
constexpr int WithSeparator = 62305;
constexpr int DotName = 62306;
} // namespace NewNameMessage

} // namespace vexo

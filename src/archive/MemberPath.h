#pragma once

#include <QString>

namespace vexo {

// A member name as the program uses it, and what is wrong with it.
struct MemberPath {
    enum class Problem { None, Absolute, DotDot, Empty };
    QString path;             // '/' separated, no empty, "." or leading/trailing parts
    bool namesFolder = false; // the stored name ended in '/'
    Problem problem = Problem::None;

    // Normalises a decoded member name:
    //   "./a//b/"  => "a/b", folder      "."        => "", Empty
    //   "/etc/x"   => "etc/x", Absolute  "a/../../x" => DotDot
    // A name with ".." anywhere is never resolved: it is refused.
    static MemberPath normalize(const QString &name);

    // "a/b/c" => "a/b",  "c" => ""
    static QString folderOf(const QString &path);
    // "a/b/c" => "c"
    static QString fileNameOf(const QString &path);
};

} // namespace vexo

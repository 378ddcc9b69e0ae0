#pragma once

#include "fileops/CFileBox.h"
#include "fileops/SameNameRule.h"

#include <QStringList>

namespace vexo {

// Copy from a real folder into the root of an archive: the selected
// entries (folders with their content) are packed in one pass of the
// module, each logged with the result. A member of the same name is
// replaced or kept by the same-name rules (without renaming), never left in
// silence while the copy says it was done. Entries lose their marks only
// when the packing succeeded.
class CPackCopy : public CFileBox {
public:
    // destination: the archive's root as a place; kind: its module.
    CPackCopy(OperationServices &services, const QString &destination, int kind);

    // Takes the pane's selection by name, then packs it inside a log
    // session.
    void PackSelection(CDirView &pane, MarkSelection selection);

    int OnFile(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
               const CFileInfo &entry) override;
    int OnDirectory(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
                    const CFileInfo &entry) override;

protected:
    QString OperationCaption() const override;

private:
    // Whether the entry goes into the archive.
    bool take(const QString &name, const CFileInfo &entry);
    void packAll(const QString &baseFolder);

    QString m_destination;
    int m_kind;
    QStringList m_names;
    SameNameRule m_sameName;
    bool m_overwrite = false;
    bool m_packed = false;
};

} // namespace vexo

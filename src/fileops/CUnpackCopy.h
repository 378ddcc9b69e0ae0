#pragma once

#include "fileops/CFileBox.h"
#include "fileops/SameNameRule.h"
#include "fileops/VirtualTransfer.h"

#include <QStringList>

namespace vexo {

// Copy out of an archive (or another virtual folder) into a real folder:
// the selection of a virtual pane is walked through the module's listing;
// for each folder level the same-name rules decide file by file (without
// renaming) which members go, and the level's members are extracted in one
// pass of the module into a hidden folder beside their targets, then
// renamed into place. So a member that fails or a cancel leaves no partial
// target, and an overwritten file is replaced whole. Each file leaves a log
// line. Entries lose their marks only when everything they stand for was
// extracted.
class CUnpackCopy : public CFileBox {
public:
    // destination: a real folder ending in '/'.
    CUnpackCopy(OperationServices &services, const QString &destination);

    // Walks the pane's selection inside a log session (the pane's working
    // bit set meanwhile), then takes the marks off what was extracted.
    // false when the pane's place is no virtual folder the services serve.
    bool ExtractSelection(CDirView &pane, MarkSelection selection);

    int OnFile(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
               const CFileInfo &entry) override;
    int OnDirectory(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
                    const CFileInfo &entry) override;
    int OnBeginFiles(const QString &sourceDirectory, const QString &relativeDirectory) override;
    int OnEndFiles(const QString &sourceDirectory, const QString &relativeDirectory) override;

protected:
    QString OperationCaption() const override;

private:
    struct Kept {
        QString name;
        bool replace = false;
    };
    // Extracts the level's kept members and renames them into place.
    bool extractLevel(const QString &sourceDirectory, const QString &targetFolder);

    QString m_destination;
    SameNameRule m_sameName;
    QList<Kept> m_level;
    QStringList m_doneAtTop; // top entries extracted whole
    int m_failures = 0;
};

} // namespace vexo

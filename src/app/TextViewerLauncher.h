#pragma once

#include "textview/CTextData.h"
#include "textview/CTextPosHistory.h"
#include "textview/TextViewerServices.h"

#include <QString>

#include <memory>

namespace vexo {

class ArchiveVirtualFolders;
class CDirDoc;
class CDirView;
class CMainFrame;
class ExternalCommandRunner;
class ExternalCommandSet;
struct TextViewerOptions;

// Puts the text viewer into the program: owns the one text document and
// the per-file memory of the session, gives the view its services (key
// map, editor, external commands, the association), registers it with the
// frame, and opens files in it from the panes: real files by path,
// members of archives read into memory. UI thread.
class TextViewerLauncher {
public:
    TextViewerLauncher(CDirDoc &document, CMainFrame &frame, const ExternalCommandRunner &runner,
                       const ExternalCommandSet &commands, ArchiveVirtualFolders *archives);
    ~TextViewerLauncher();

    // Shows path of pane in the viewer with a file type's options (none:
    // every option at its default). Opening the file the side view shows
    // closes the side view instead. A member that cannot be read is shown
    // as an error and the panes stay.
    void open(CDirView &pane, const QString &path, const TextViewerOptions &options);
    // Function 37 on the cursor entry of pane.
    void openCursorEntry(CDirView &pane);

    CTextData &document() { return m_document; }

private:
    CDirDoc &m_doc;
    CMainFrame &m_frame;
    ArchiveVirtualFolders *m_archives;
    CTextPosHistory m_positions;
    CTextData m_document;
    std::unique_ptr<TextViewerServices> m_services;
};

} // namespace vexo

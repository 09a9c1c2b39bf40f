#include "tools/archive/views/ArchiveListedView.h"

#include "browser/model/DirectoryModel.h"
#include "browser/views/SizeText.h"
#include "tools/archive/ArchiveLoader.h"
#include "tools/archive/ArchiveRowModel.h"

ArchiveListedView::ArchiveListedView(DirectoryModel *pane, const FileItem &item, QWidget *parent)
    : ArchiveItemView(parent)
    , m_pane(pane)
    , m_item(item)
    , m_loader(new ArchiveLoader(this))
    , m_rows(new ArchiveRowModel(this))
{
    m_rows->setByteText(&SizeText::byteCount);
}

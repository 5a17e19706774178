#include "app/resources.h"

#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/xrc/xmlres.h>

namespace rv {

namespace {

constexpr const char* kDummyFile = "XRC_resource/dummy_file";

// The toolkit offers no query for an installed handler; opening a file of our own through the
// file system shows whether one answers.
void EnsureMemoryFileSystem()
{
    wxMemoryFSHandler::AddFile(kDummyFile, wxString("dummy one"));
    wxFileSystem fs;
    wxFSFile* probe = fs.OpenFile(wxString("memory:") + kDummyFile);
    if (probe == nullptr) {
        wxFileSystem::AddHandler(new wxMemoryFSHandler);
    }
    delete probe;
    wxMemoryFSHandler::RemoveFile(kDummyFile);
}

} // namespace

const char* ResourceUrlPrefix() { return "memory:XRC_resource/rvres$"; }

} // namespace rv

bool InitXmlResource()
{
    using namespace rv;
    EnsureMemoryFileSystem();
    for (const EmbeddedResource& file : EmbeddedResources()) {
        wxMemoryFSHandler::AddFileWithMimeType(
            wxString(kResourcePrefix) + file.name, file.data, file.size, wxString(file.mimeType));
    }
    wxXmlResource* xrc = wxXmlResource::Get();
    const bool dialogs = xrc->Load(wxString(ResourceUrlPrefix()) + kDialogsXrcName);
    const bool menus = xrc->Load(wxString(ResourceUrlPrefix()) + kMenusXrcName);
    return dialogs && menus;
}

// The program's own dialog and panel layouts for the dialog tests that run on the bare test
// application: the resources the program embeds, loaded once per test program as the
// application object's start-up loads them, so that a panel is laid out as the user sees it.
#pragma once

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/xrc/xmlres.h>

#include "app/resources.h"

namespace rv::test {

inline void LoadProgramResources()
{
    static const bool loaded = [] {
        if (wxImage::FindHandler(wxBITMAP_TYPE_GIF) == nullptr)
            wxImage::AddHandler(new wxGIFHandler);
        wxXmlResource::Get()->InitAllHandlers();
        return InitXmlResource();
    }();
    ASSERT_TRUE(loaded) << "the embedded layouts did not load";
}

// The same before the first test, for a test program whose every suite needs them.
class ProgramResources : public testing::Environment {
public:
    void SetUp() override { LoadProgramResources(); }
};

} // namespace rv::test

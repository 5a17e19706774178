// The program's help book, for the dialogs and panels whose Help button opens a topic of it. The
// application shell owns the help viewer and installs itself at start-up; with nothing installed
// a Help button does nothing, and the pages' folder is the working folder.
#pragma once

#include <string>

#include "core/service.h"

class HelpBook {
public:
    virtual ~HelpBook() = default;
    virtual void ShowTopic(int topic) = 0;
    // The section of one page of a dialog of several pages (`page` counted from 0), or the
    // dialog's topic where the book has none for that page.
    virtual void ShowPageSection(int topic, int page) { (void)page, ShowTopic(topic); }
    // The folder of the book and of the pages beside it (the licence), in the user's language.
    virtual std::wstring PageFolder() const = 0;
};

namespace rv {

using HelpService = Service<HelpBook>;

inline void ShowHelpTopic(int topic)
{
    if (HelpBook* book = HelpService::Get())
        book->ShowTopic(topic);
}

inline void ShowHelpPageSection(int topic, int page)
{
    if (HelpBook* book = HelpService::Get())
        book->ShowPageSection(topic, page);
}

// The help id of the section of page `page` of the dialog with the help id `topic`: the book's
// contents give each page's section this id.
constexpr int HelpPageSectionId(int topic, int page) { return topic * 10 + page; }

inline std::wstring HelpPageFolder()
{
    const HelpBook* book = HelpService::Get();
    return book != nullptr ? book->PageFolder() : std::wstring(L".");
}

} // namespace rv

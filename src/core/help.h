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

inline std::wstring HelpPageFolder()
{
    const HelpBook* book = HelpService::Get();
    return book != nullptr ? book->PageFolder() : std::wstring(L".");
}

} // namespace rv

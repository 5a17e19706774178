// The readers of files (the XML tree, the older worksheet format) log what is wrong with a file's
// content as errors. The toolkit's log shows each logged error in a box of its own at the next
// idle time, and the command that read the file then shows its own box: two boxes for one
// failure. A command collects the reader's messages for the time of the reading instead and
// gives them as the reason in its one message.
#pragma once

#include <wx/log.h>
#include <wx/string.h>

namespace rv {

// The active log target of this thread while it lives; errors and warnings logged meanwhile are
// kept, everything else is dropped. The previous target comes back when it goes.
class CollectedLog : public wxLog {
public:
    CollectedLog() : previous_(wxLog::SetActiveTarget(this)) { }
    ~CollectedLog() override { wxLog::SetActiveTarget(previous_); }
    CollectedLog(const CollectedLog&) = delete;
    CollectedLog& operator=(const CollectedLog&) = delete;

    // The kept messages, one a line.
    const wxString& Text() const { return text_; }

protected:
    // The record itself, before the base would put a time stamp in front.
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& /*info*/) override
    {
        if (level > wxLOG_Warning)
            return;
        if (!text_.empty())
            text_ += '\n';
        text_ += message;
    }

private:
    wxLog* previous_;
    wxString text_;
};

} // namespace rv

// The application's settings record: number format, option bits, default document folder,
// label and comment styles and colours, defaults of new diagrams and graphs, the main frame's
// rectangle, the diagram undo depth, the solver's debug switch and the value-table loader's
// options, together with the two separator records that new documents and dialogs take. The
// application object owns one, reads it at start-up, writes it back at exit, and installs it as
// the settings service through which the other libraries read it. The options dialog changes the
// members through that service and resets them from the defaults configuration.
#pragma once

#include <functional>
#include <string>
#include <wx/string.h>

#include "core/settings.h"
#include "parser/zahlformat.h"

class wxConfigBase;

// The main frame's rectangle when it is not maximised.
struct FrameRect {
    int x = 0;
    int y = 0;
    int width = 639;
    int height = 479;
};

class MyAppSettings : public AppSettings {
public:
    // Given the configuration just read, or about to be written, so that the document manager's
    // file history loads or saves itself in the same place.
    using HistoryHook = std::function<void(wxConfigBase&)>;

    // A fresh user's settings; both separator records are the program's default one until
    // ReadRegionalSettings.
    MyAppSettings();
    ~MyAppSettings() override = default;

    // Every key with its default, from "Ravelo Vektis 6" or, for a reset, from
    // "Ravelo Vektis 6 defaults". Nothing is reported: an unreadable value takes its default.
    void ReadConfig(bool fromDefaults, const HistoryHook& loadHistory = {});
    // Every key except the solver's debug switch, always under "Ravelo Vektis 6"; sets option
    // bit 1 in the record and in the value written. False when the file could not be written
    // (callers at exit ignore it).
    bool WriteConfig(const HistoryHook& saveHistory = {});

    // The user's separators from the named locale, and the C library's decimal point as the
    // number formats' run-time decimal point. Without an argument: the user's number locale as
    // the environment names it (rv::NumberLocaleName), whatever language the menus speak.
    void ReadRegionalSettings(const std::string& localeName);
    void ReadRegionalSettings();

    // The regional record when the regional separators are in use, else the program's default.
    const ZahlFormatRec& GetSeparatorsRecord() const;
    const ZahlFormatRec& GetRegionalSeparators() const { return regional_; }
    // The separators of a locale this system may not have.
    void SetRegionalSeparators(const ZahlFormatRec& separators) { regional_ = separators; }

    const wxString& GetFilePath() const { return filePath_; }
    // A non-empty folder also becomes the process's working folder; false when the path names
    // no folder that exists (the working folder then stays).
    bool SetFilePath(const wxString& path);

    // The label and comment styles answer to their paths too, as the number they hold here.
    int ReadInt(const wchar_t* path, int defaultValue) const override;
    void WriteInt(const wchar_t* path, int value) override;
    std::wstring ReadText(const wchar_t* path, const wchar_t* defaultValue) const override;
    void WriteText(const wchar_t* path, const std::wstring& value) override;
    SettingsSeparators GetSeparators() const override;
    GraphFileLoadOptions GetGraphFileLoadOptions() const override { return graphLoadOptions; }
    void SetGraphFileLoadOptions(const GraphFileLoadOptions& options) override { graphLoadOptions = options; }
    // ReadConfig from the defaults, with the history hook the owner set.
    void ResetToDefaults() override;
    void SetResetHistoryHook(HistoryHook loadHistory) { resetHistory_ = std::move(loadHistory); }

    int numberFormat;
    int winSeparators;
    int options;
    int labelFontStyle;
    int commentFontStyle;
    int labelFontColour;
    int commentFontColour;
    int diagColour;
    int graphDarst;
    int graphOpt;
    int graphSymb;
    int diagFlags;
    int editFlags;
    int graphFileWriteFormat;
    FrameRect frame;
    int undoCount;
    int solverDbgOut;
    GraphFileLoadOptions graphLoadOptions;
    // The web links and the feedback address; read with their defaults, never written back.
    wxString homepageAddress;
    wxString forumAddress;
    wxString feedbackAddress;

private:
    int* IntMember(const wchar_t* path);
    wxString* TextMember(const wchar_t* path);
    wxString filePath_;
    HistoryHook resetHistory_;
    ZahlFormatRec regional_;
};

namespace rv {

// Stored as a one-character string whose character code is the style; empty reads as 0.
int FontStyleFromStored(const wxString& stored);
wxString FontStyleToStored(int style);

// The separators the user's locale gives: its decimal point, ";" as list separator when that is
// a comma and "," otherwise, and a leading zero added to numbers below 1 when the locale writes
// one (the number formats' mode 1; mode 0 without).
ZahlFormatRec RegionalSeparators(const wxString& decimalPoint, bool leadingZero);

// The locale whose numbers the user reads, as the desktop names it to the programs it starts:
// LC_ALL, else LC_NUMERIC, else LANG (a variable set to nothing counts as not set); "C" when none
// is set.
std::string NumberLocaleName();

// The decimal point of the named locale, read from a locale object of its own: the process's
// locale, whose numbers stay "C", is not touched. Empty when the system has no such locale.
wxString LocaleDecimalPoint(const std::string& localeName);

} // namespace rv

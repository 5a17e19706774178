/*
 * Keeps the application's settings record, loads it from and saves it to a ConfigStore, and
 * answers the settings service by path. The plain int members come from one table of key and
 * member-pointer pairs, so construction, reading, writing and path lookup all cover the same list.
 * The loader's flags use a second table in the same way. The frame is stored as two corners but
 * held as origin and size. GetSeparatorsRecord picks the regional or the default separators by
 * winSeparators. The constructor and ReadConfig take the loader's fallback separators from it, so
 * ReadRegionalSettings must come first for those fallbacks to be regional.
 */
#include "app/appsettings.h"

#include <climits>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include "app/configstore.h"

namespace rv {

namespace {

using namespace setting;

// The plain integer members with their keys, in the order the configuration is read.
struct IntEntry {
    // The key is held by reference to the setting constant itself, which lets WriteConfig pick out
    // the solver's debug switch by comparing addresses.
    const IntSettingKey& key;
    int MyAppSettings::*member;
};

// ReadConfig reads these before any separator, so winSeparators is already set when
// GetSeparatorsRecord supplies fallbacks. IntMember searches this table before its other paths.
const IntEntry kIntEntries[] = {
    { kNumberFormat, &MyAppSettings::numberFormat },
    { kWinSeparators, &MyAppSettings::winSeparators },
    { kOptions, &MyAppSettings::options },
    { kLabelFontColour, &MyAppSettings::labelFontColour },
    { kCommentFontColour, &MyAppSettings::commentFontColour },
    { kDiagColour, &MyAppSettings::diagColour },
    { kGraphDarst, &MyAppSettings::graphDarst },
    { kGraphOpt, &MyAppSettings::graphOpt },
    { kGraphSymb, &MyAppSettings::graphSymb },
    { kDiagFlags, &MyAppSettings::diagFlags },
    { kEditFlags, &MyAppSettings::editFlags },
    { kGraphFileWriteFormat, &MyAppSettings::graphFileWriteFormat },
    { kUndoCount, &MyAppSettings::undoCount },
    { kSolverDbgOut, &MyAppSettings::solverDbgOut },
};

struct LoadFlagEntry {
    const IntSettingKey& key;
    bool GraphFileLoadOptions::*member;
};

// These bools are stored as the integers 1 and 0; any nonzero stored value reads as true.
const LoadFlagEntry kLoadFlagEntries[] = {
    { kLoadTabSeparator, &GraphFileLoadOptions::tabSeparator },
    { kLoadSpaceSeparator, &GraphFileLoadOptions::spaceSeparator },
    { kLoadImaginaryData, &GraphFileLoadOptions::imaginaryDataIncluded },
    { kLoadHeaderIncluded, &GraphFileLoadOptions::headerIncluded },
    { kLoadXValuesIncluded, &GraphFileLoadOptions::xValuesIncluded },
};

// The value is seeded with the key's default and the result of ReadInt is ignored, so whatever
// value holds afterwards is returned.
int ReadOr(const ConfigStore& config, const IntSettingKey& key)
{
    int value = key.defaultValue;
    config.ReadInt(key.path, value);
    return value;
}

// The default applies only when no string is stored. A stored empty string reads as 0 through
// FontStyleFromStored.
int ReadStyle(const ConfigStore& config, const wchar_t* path, int defaultValue)
{
    wxString stored;
    return config.ReadString(path, stored) ? FontStyleFromStored(stored) : defaultValue;
}

KLPStr ToKLPStr(const wxString& text) { return KLPStr(text.wc_str()); }

// This clamps a 64-bit difference or sum into int. For example, x = -10 with a stored right edge
// of INT_MAX gives INT_MAX + 10, which is clamped to INT_MAX.
int Saturate(std::int64_t value)
{
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

} // namespace

// Only the first character counts; its code is the style, and any later characters are ignored.
int FontStyleFromStored(const wxString& stored) { return stored.empty() ? 0 : static_cast<int>(stored[0].GetValue()); }

wxString FontStyleToStored(int style)
{
    // No character stands for 0 (or for a value that is no character): the empty string reads
    // back as 0.
    if (style <= 0 || style > 0x10FFFF || (style >= 0xD800 && style <= 0xDFFF))
        return wxString();
    return wxString(wxUniChar(static_cast<wxUint32>(style)));
}

ZahlFormatRec RegionalSeparators(const wxString& decimalPoint, bool leadingZero)
{
    ZahlFormatRec separators;
    // An empty decimal point, which is what an unknown locale gives, falls back to ".". The list
    // separator is ";" only when the point is exactly ",", so a "." point gets ",".
    separators.decimalSeparator = decimalPoint.empty() ? KLPStr(L".") : ToKLPStr(decimalPoint);
    separators.listSeparator = decimalPoint == "," ? L";" : L",";
    separators.leadingZero = leadingZero ? ZahlFormatRec::kAddLeadingZero : ZahlFormatRec::kNoLeadingZero;
    return separators;
}

std::string NumberLocaleName()
{
    // The first variable that is set and not empty wins. For example, with LC_ALL empty and
    // LC_NUMERIC unset, LANG decides.
    for (const char* variable : { "LC_ALL", "LC_NUMERIC", "LANG" }) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != 0)
            return value;
    }
    return "C";
}

wxString LocaleDecimalPoint(const std::string& localeName)
{
    // The locale is built with no base object. A name the system does not know yields null and so
    // an empty decimal point.
    const locale_t locale = newlocale(LC_NUMERIC_MASK, localeName.c_str(), static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return wxString();
    const char* point = nl_langinfo_l(RADIXCHAR, locale);
    // The text is copied before freelocale, because the string nl_langinfo_l returns belongs to
    // that locale object.
    const wxString decimalPoint = point != nullptr ? wxString::FromUTF8(point) : wxString();
    freelocale(locale);
    return decimalPoint;
}

} // namespace rv

// regional_ starts as the default format, so either value of winSeparators gives the default
// separators until ReadRegionalSettings runs.
MyAppSettings::MyAppSettings() : regional_(ZahlFormatObj::GetDefaultFormat())
{
    for (const rv::IntEntry& entry : rv::kIntEntries)
        this->*entry.member = entry.key.defaultValue;
    labelFontStyle = rv::setting::kLabelFontStyleDefault;
    commentFontStyle = rv::setting::kCommentFontStyleDefault;
    // This comes after the int loop, because GetSeparatorsRecord reads winSeparators.
    graphLoadOptions.decimalSeparator = GetSeparatorsRecord().decimalSeparator;
    graphLoadOptions.listSeparator = GetSeparatorsRecord().listSeparator;
    homepageAddress = rv::setting::kHomepageDefault;
    forumAddress = rv::setting::kForumDefault;
    feedbackAddress = rv::setting::kFeedbackAddressDefault;
}

void MyAppSettings::ReadConfig(bool fromDefaults, const HistoryHook& loadHistory)
{
    using namespace rv::setting;
    ConfigStore config(fromDefaults ? rv::kConfigDefaultsAppName : rv::kConfigAppName);
    for (const rv::IntEntry& entry : rv::kIntEntries)
        this->*entry.member = rv::ReadOr(config, entry.key);

    wxString path;
    // An absent key passes an empty path, which SetFilePath stores while leaving the working
    // folder as it is.
    SetFilePath(config.ReadString(kFilePathPath, path) ? path : wxString());
    labelFontStyle = rv::ReadStyle(config, kLabelFontStylePath, kLabelFontStyleDefault);
    commentFontStyle = rv::ReadStyle(config, kCommentFontStylePath, kCommentFontStyleDefault);

    frame.x = rv::ReadOr(config, kWindowXMin);
    frame.y = rv::ReadOr(config, kWindowYMin);
    // The stored right and bottom edges become a size. For example, x = 100 with a right edge of
    // 740 gives width 640, computed in 64 bits and then clamped.
    frame.width = rv::Saturate(std::int64_t(rv::ReadOr(config, kWindowXMax)) - frame.x);
    frame.height = rv::Saturate(std::int64_t(rv::ReadOr(config, kWindowYMax)) - frame.y);

    GraphFileLoadOptions& load = graphLoadOptions;
    load.mode = rv::ReadOr(config, kLoadMode);
    wxString separator;
    load.decimalSeparator = config.ReadString(kLoadDecSeparatorPath, separator)
        ? rv::ToKLPStr(separator)
        : GetSeparatorsRecord().decimalSeparator;
    load.listSeparator = config.ReadString(kLoadListSeparatorPath, separator) ? rv::ToKLPStr(separator)
                                                                              : GetSeparatorsRecord().listSeparator;
    // A pair stored before the dialogs refused it would read no value table, and Load graph would
    // offer it: the active decimal separator stands in, and the active list separator too where
    // the stored one is that. The other import settings stay as stored.
    // The column separators ticked are read first: a blank decimal separator is one only while
    // blanks separate no columns.
    for (const rv::LoadFlagEntry& entry : rv::kLoadFlagEntries)
        load.*entry.member = rv::ReadOr(config, entry.key) != 0;
    using Fault = GraphFileLoadOptions::SeparatorFault;
    // Only the decimal separator is replaced first. The list separator is replaced only when the
    // pair is still faulty after that.
    if (load.FindSeparatorFault() != Fault::kNone) {
        load.decimalSeparator = GetSeparatorsRecord().decimalSeparator;
        if (load.FindSeparatorFault() != Fault::kNone)
            load.listSeparator = GetSeparatorsRecord().listSeparator;
    }
    load.xValuesColumn = rv::ReadOr(config, kLoadXValuesColumn);

    const auto readText = [&config](const wchar_t* key, const wchar_t* fallback) {
        wxString value;
        // Unlike the font styles, a stored empty string also takes the fallback here.
        return config.ReadString(key, value) && !value.empty() ? value : wxString(fallback);
    };
    homepageAddress = readText(kHomepagePath, kHomepageDefault);
    forumAddress = readText(kForumPath, kForumDefault);
    feedbackAddress = readText(kFeedbackAddressPath, kFeedbackAddressDefault);

    // The hook gets the same store that was just read, so on a reset the history comes from the
    // defaults configuration too.
    if (loadHistory)
        loadHistory(config.User());
}

bool MyAppSettings::WriteConfig(const HistoryHook& saveHistory)
{
    using namespace rv::setting;
    // The bit is set in the record itself, not just in what is written, so it stays set after
    // saving.
    options |= rv::kOptAlwaysSet;
    ConfigStore config(rv::kConfigAppName);
    for (const rv::IntEntry& entry : rv::kIntEntries) {
        // The solver's debug switch is read but never written, so its stored value stays whatever
        // was set outside the program.
        if (&entry.key != &kSolverDbgOut)
            config.WriteInt(entry.key.path, this->*entry.member);
    }
    config.WriteString(kFilePathPath, filePath_);
    config.WriteString(kLabelFontStylePath, rv::FontStyleToStored(labelFontStyle));
    config.WriteString(kCommentFontStylePath, rv::FontStyleToStored(commentFontStyle));

    config.WriteInt(kWindowXMin.path, frame.x);
    config.WriteInt(kWindowYMin.path, frame.y);
    // Origin plus size gives the corners back, the reverse of ReadConfig. For example, x = 100
    // with width 640 writes a right edge of 740.
    config.WriteInt(kWindowXMax.path, rv::Saturate(std::int64_t(frame.x) + frame.width));
    config.WriteInt(kWindowYMax.path, rv::Saturate(std::int64_t(frame.y) + frame.height));

    const GraphFileLoadOptions& load = graphLoadOptions;
    config.WriteInt(kLoadMode.path, load.mode);
    config.WriteString(kLoadDecSeparatorPath, load.decimalSeparator.GetData());
    config.WriteString(kLoadListSeparatorPath, load.listSeparator.GetData());
    for (const rv::LoadFlagEntry& entry : rv::kLoadFlagEntries)
        config.WriteInt(entry.key.path, load.*entry.member ? 1 : 0);
    config.WriteInt(kLoadXValuesColumn.path, load.xValuesColumn);

    if (saveHistory)
        saveHistory(config.User());
    // The history hook writes into the same store before Save, so it lands in the same file.
    return config.Save();
}

void MyAppSettings::ReadRegionalSettings(const std::string& localeName)
{
    // Locales of this platform always write the zero before the decimal point. A locale the
    // system does not have gives the program's own separators.
    regional_ = rv::RegionalSeparators(rv::LocaleDecimalPoint(localeName), true);
    // localeconv reflects the process's current numeric locale, not localeName, so this global
    // decimal point can differ from regional_.
    const std::lconv* c = std::localeconv();
    const wxString point = c != nullptr && c->decimal_point != nullptr ? wxString(c->decimal_point) : wxString(".");
    ZahlFormatObj::SetGlobalDecimalPoint(point.wc_str());
}

void MyAppSettings::ReadRegionalSettings() { ReadRegionalSettings(rv::NumberLocaleName()); }

const ZahlFormatRec& MyAppSettings::GetSeparatorsRecord() const
{
    // Any nonzero winSeparators selects the regional record.
    return winSeparators != 0 ? regional_ : ZahlFormatObj::GetDefaultFormat();
}

bool MyAppSettings::SetFilePath(const wxString& path)
{
    // The path is stored before it is checked, so a folder that is missing is still kept and later
    // written back.
    filePath_ = path;
    // A folder that is gone keeps the working folder; the toolkit would report it in its own
    // words. The program says so in its own (MyApp::ReportMissingFilePath).
    if (path.empty() || !wxDir::Exists(path))
        return path.empty();
    // wxLogNull silences wxWidgets' own log messages for as long as the change of folder takes.
    wxLogNull quiet;
    return wxSetWorkingDirectory(path);
}

// The frame corners and the loader flags have no path here, so ReadInt returns the caller's
// default for them and WriteInt ignores them.
int* MyAppSettings::IntMember(const wchar_t* path)
{
    const wxString key(path);
    for (const rv::IntEntry& entry : rv::kIntEntries) {
        if (key == entry.key.path)
            return &(this->*entry.member);
    }
    if (key == rv::setting::kLoadMode.path)
        return &graphLoadOptions.mode;
    if (key == rv::setting::kLoadXValuesColumn.path)
        return &graphLoadOptions.xValuesColumn;
    if (key == rv::setting::kLabelFontStylePath)
        return &labelFontStyle;
    if (key == rv::setting::kCommentFontStylePath)
        return &commentFontStyle;
    return nullptr;
}

wxString* MyAppSettings::TextMember(const wchar_t* path)
{
    const wxString key(path);
    if (key == rv::setting::kHomepagePath)
        return &homepageAddress;
    if (key == rv::setting::kForumPath)
        return &forumAddress;
    if (key == rv::setting::kFeedbackAddressPath)
        return &feedbackAddress;
    if (key == rv::setting::kFilePathPath)
        return &filePath_;
    return nullptr;
}

std::wstring MyAppSettings::ReadText(const wchar_t* path, const wchar_t* defaultValue) const
{
    // TextMember only looks up a member, so the const_cast changes nothing.
    const wxString* member = const_cast<MyAppSettings*>(this)->TextMember(path);
    return member != nullptr ? member->ToStdWstring() : std::wstring(defaultValue);
}

void MyAppSettings::WriteText(const wchar_t* path, const std::wstring& value)
{
    // The file path goes through SetFilePath so that the working folder follows it; any other
    // known path is assigned directly.
    if (wxString(path) == rv::setting::kFilePathPath)
        SetFilePath(value);
    else if (wxString* member = TextMember(path))
        *member = value;
}

// If no hook was set, the empty function makes ReadConfig skip loading the history.
void MyAppSettings::ResetToDefaults() { ReadConfig(true, resetHistory_); }

int MyAppSettings::ReadInt(const wchar_t* path, int defaultValue) const
{
    const int* member = const_cast<MyAppSettings*>(this)->IntMember(path);
    return member != nullptr ? *member : defaultValue;
}

void MyAppSettings::WriteInt(const wchar_t* path, int value)
{
    // A path with no member is ignored without a report.
    if (int* member = IntMember(path))
        *member = value;
}

SettingsSeparators MyAppSettings::GetSeparators() const
{
    // The fields are copied from whichever record GetSeparatorsRecord picks at the moment of the
    // call.
    const ZahlFormatRec& record = GetSeparatorsRecord();
    SettingsSeparators separators;
    separators.listSeparator = record.listSeparator;
    separators.decimalSeparator = record.decimalSeparator;
    separators.leadingZero = record.leadingZero;
    return separators;
}

// The application's settings as the lower libraries see them. The settings record lives in the
// application shell, which reads it from the configuration at start-up and writes it back at
// exit; the diagrams, the editor, the document and the solver only read a few of its values
// (and the save-graph command writes one back) while the program runs. They reach it through
// this interface, which the shell installs at start-up. With nothing installed every value is
// its default, the separators are the program's own (",", ".", leading zero as typed), and
// writes go nowhere, so tests of the lower libraries see a fresh user's settings.
//
// Every configuration key with its default is named here once; the shell reads and writes the
// same descriptors.
#pragma once

#include <string>

#include "core/klpstr.h"
#include "core/service.h"

// One integer setting: its configuration path and the value of a missing entry.
struct IntSettingKey {
    const wchar_t* path;
    int defaultValue;
};

// The separators and leading-zero mode that new number formats take. It has the fields of the
// parser's number-format record, which sits above this library.
struct SettingsSeparators {
    KLPStr listSeparator = L",";
    KLPStr decimalSeparator = L".";
    short leadingZero = 2; // 0 no leading zero, 1 add a missing one, 2 leave as typed
};

// The options of the value-table loader, copied by the diagram's load-graph command.
struct GraphFileLoadOptions {
    static constexpr int kModeSort = 1; // sort the points by rising X
    static constexpr int kModeLinkFile = 2; // keep the graph linked to its text file

    int mode = 0;
    KLPStr fileName; // chosen in the load-graph dialog; not stored in the configuration
    KLPStr decimalSeparator; // from the active separators when the configuration has none
    KLPStr listSeparator;
    bool tabSeparator = true;
    bool spaceSeparator = true;
    bool imaginaryDataIncluded = true;
    bool headerIncluded = false;
    bool xValuesIncluded = true;
    int xValuesColumn = 1;

    // What keeps a decimal separator from being told apart from the columns of a value table's
    // line: none, none at all, the two the same ("1,5,2" would be three numbers or two), or a blank
    // or a tab in it while blanks or tabs separate the columns ("1 5 2" the same).
    enum class SeparatorFault { kNone, kEmptyDecimal, kDecimalIsList, kDecimalIsBlank, kDecimalIsTab };
    SeparatorFault FindSeparatorFault() const;
};

class AppSettings {
public:
    virtual ~AppSettings() = default;
    // The value the program currently holds for an integer key (not necessarily what the
    // configuration file says until the settings are written back); defaultValue for a key the
    // record does not know.
    virtual int ReadInt(const wchar_t* path, int defaultValue) const = 0;
    virtual void WriteInt(const wchar_t* path, int value) = 0;
    // The text keys (the web links, the default document folder) in the same way. Writing the
    // folder also makes it the working folder, so that file dialogs open there. These and the
    // two below have neutral bodies, so that a fake gives only what its test reads.
    virtual std::wstring ReadText(const wchar_t* /*path*/, const wchar_t* defaultValue) const { return defaultValue; }
    virtual void WriteText(const wchar_t* /*path*/, const std::wstring& /*value*/) { }
    // The separators record new documents, editors, diagrams and dialogs take.
    virtual SettingsSeparators GetSeparators() const = 0;
    virtual GraphFileLoadOptions GetGraphFileLoadOptions() const = 0;
    virtual void SetGraphFileLoadOptions(const GraphFileLoadOptions& /*options*/) { }
    // Every value from the defaults configuration (the options dialog's reset).
    virtual void ResetToDefaults() { }
};

namespace rv {

using SettingsService = Service<AppSettings>;

namespace setting {

inline constexpr IntSettingKey kNumberFormat { L"/Formats/Numberformat", 0 };
inline constexpr IntSettingKey kWinSeparators { L"/Formats/Winseparators", 1 };
inline constexpr IntSettingKey kOptions { L"/Formats/Options", 1133 };
inline constexpr IntSettingKey kLabelFontColour { L"/Formats/LabelFontColour", 0xC00000 };
inline constexpr IntSettingKey kCommentFontColour { L"/Formats/CommentFontColour", 0x7F00 };
inline constexpr IntSettingKey kDiagColour { L"/Formats/DiagColour", 0xFFFFFF };
inline constexpr IntSettingKey kGraphDarst { L"/Formats/GraphDarst", 1 };
inline constexpr IntSettingKey kGraphOpt { L"/Formats/GraphOpt", 1 };
inline constexpr IntSettingKey kGraphSymb { L"/Formats/GraphSymb", 0 };
inline constexpr IntSettingKey kDiagFlags { L"/Formats/DiagFlags", 7 };
inline constexpr IntSettingKey kEditFlags { L"/Formats/EditFlags", 1 };
inline constexpr IntSettingKey kGraphFileWriteFormat { L"/Graph-File/Write-Format", 0 };
inline constexpr IntSettingKey kWindowXMin { L"/Window/XMin", 0 };
inline constexpr IntSettingKey kWindowYMin { L"/Window/YMin", 0 };
inline constexpr IntSettingKey kWindowXMax { L"/Window/XMax", 639 };
inline constexpr IntSettingKey kWindowYMax { L"/Window/YMax", 479 };
inline constexpr IntSettingKey kUndoCount { L"/Diagram/UndoCount", 20 };
inline constexpr IntSettingKey kSolverDbgOut { L"/Solver/DbgOut", 0 };

// Stored as one-character strings whose character code is the style ('2' italic, '0' plain).
inline constexpr const wchar_t* kLabelFontStylePath = L"/Formats/LabelFontStyle";
inline constexpr const wchar_t* kCommentFontStylePath = L"/Formats/CommentFontStyle";
inline constexpr int kLabelFontStyleDefault = '2';
inline constexpr int kCommentFontStyleDefault = '0';
// The same as the numbers the program holds while it runs, for ReadSetting and WriteSetting.
inline constexpr IntSettingKey kLabelFontStyle { kLabelFontStylePath, kLabelFontStyleDefault };
inline constexpr IntSettingKey kCommentFontStyle { kCommentFontStylePath, kCommentFontStyleDefault };
inline constexpr const wchar_t* kFilePathPath = L"/Formats/FilePath";

// The product's web addresses and feedback mail address: settings, so that a distribution can
// point them elsewhere without a new build.
inline constexpr const wchar_t* kHomepagePath = L"/Links/Homepage";
inline constexpr const wchar_t* kForumPath = L"/Links/Forum";
inline constexpr const wchar_t* kFeedbackAddressPath = L"/Links/FeedbackAddress";
inline constexpr const wchar_t* kHomepageDefault = L"https://www.ravelo-vektis.de/";
inline constexpr const wchar_t* kForumDefault = L"https://www.ravelo-vektis.de/forum/";
inline constexpr const wchar_t* kFeedbackAddressDefault = L"feedback@ravelo-vektis.de";

inline constexpr IntSettingKey kLoadMode { L"/Graph-File-Load/Mode", 0 };
inline constexpr const wchar_t* kLoadDecSeparatorPath = L"/Graph-File-Load/DecSeparator";
inline constexpr const wchar_t* kLoadListSeparatorPath = L"/Graph-File-Load/ListSeparator";
inline constexpr IntSettingKey kLoadTabSeparator { L"/Graph-File-Load/TabSeparator", 1 };
inline constexpr IntSettingKey kLoadSpaceSeparator { L"/Graph-File-Load/SpaceSeparator", 1 };
inline constexpr IntSettingKey kLoadImaginaryData { L"/Graph-File-Load/ImaginaryDataIncluded", 1 };
inline constexpr IntSettingKey kLoadHeaderIncluded { L"/Graph-File-Load/HeaderIncluded", 0 };
inline constexpr IntSettingKey kLoadXValuesIncluded { L"/Graph-File-Load/XValuesIncluded", 1 };
inline constexpr IntSettingKey kLoadXValuesColumn { L"/Graph-File-Load/XValuesColumn", 1 };

} // namespace setting

// Bits of the option word (/Formats/Options).
inline constexpr int kOptLowerCaseNames = 0x001;
inline constexpr int kOptAlwaysSet = 0x002; // written into every stored value; nothing reads it
inline constexpr int kOptFrameMaximised = 0x004;
inline constexpr int kOptChildFramesMaximised = 0x008;
inline constexpr int kOptWarnBeforeSolve = 0x020;
inline constexpr int kOptWarnBeforeDelete = 0x040;
inline constexpr int kOptMetafilesAsBitmaps = 0x100;
inline constexpr int kOptRealResultsOnly = 0x200;
inline constexpr int kOptShowFunctionCatalogue = 0x400;

// Bits of the label and comment font styles, above the character '0' they are stored with.
inline constexpr int kFontStyleBase = 0x30;
inline constexpr int kFontStyleBold = 0x01;
inline constexpr int kFontStyleItalic = 0x02;
inline constexpr int kFontStyleUnderline = 0x04;

// The label and comment styles are the character '0' plus the bits bold 1, italic 2 and
// underline 4. A bit counts only together with that base, as the editor's format attributes do.
bool FontStyleHas(int style, int bit);
// The ticked bits joined onto the base; 0 when none is ticked.
int ComposeFontStyle(bool bold, bool italic, bool underline);

int ReadSetting(const IntSettingKey& key);
void WriteSetting(const IntSettingKey& key, int value);
std::wstring ReadTextSetting(const wchar_t* path, const wchar_t* defaultValue);
void WriteTextSetting(const wchar_t* path, const std::wstring& value);
void WriteGraphFileLoadOptions(const GraphFileLoadOptions& options);
void ResetSettingsToDefaults();
// True when every bit of `option` is set in the option word.
bool IsOptionSet(int option);
SettingsSeparators ActiveSeparators();
GraphFileLoadOptions CurrentGraphFileLoadOptions();

} // namespace rv

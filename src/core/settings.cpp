/*
 * Gives the lower libraries the settings through whatever AppSettings is installed: with none,
 * reads return the key's default or a default record and writes do nothing. It also checks the
 * load options' separators and composes and tests the font-style bits.
 */
#include "core/settings.h"

#include <string_view>

GraphFileLoadOptions::SeparatorFault GraphFileLoadOptions::FindSeparatorFault() const
{
    // Checks run in order: an empty decimal separator is reported before any comparison, and a
    // decimal "," with list "," gives kDecimalIsList.
    if (decimalSeparator.GetLength() == 0)
        return SeparatorFault::kEmptyDecimal;
    if (decimalSeparator == listSeparator)
        return SeparatorFault::kDecimalIsList;
    const std::wstring_view decimal(decimalSeparator.GetData(), decimalSeparator.GetLength());
    if (spaceSeparator && decimal.find(L' ') != std::wstring_view::npos)
        return SeparatorFault::kDecimalIsBlank;
    if (tabSeparator && decimal.find(L'\t') != std::wstring_view::npos)
        return SeparatorFault::kDecimalIsTab;
    return SeparatorFault::kNone;
}

namespace rv {

bool FontStyleHas(int style, int bit)
{
    // Italic in style '2' (0x32): wanted is 0x30 | 2 = 0x32, so it matches; a style of 0 lacks the
    // base and matches no bit.
    const int wanted = kFontStyleBase | bit;
    return (style & wanted) == wanted;
}

int ComposeFontStyle(bool bold, bool italic, bool underline)
{
    if (!bold && !italic && !underline)
        return 0;
    // Bold and underline give 0x30 | 1 | 4 = 0x35, the character '5'.
    return kFontStyleBase | (bold ? kFontStyleBold : 0) | (italic ? kFontStyleItalic : 0)
        | (underline ? kFontStyleUnderline : 0);
}

int ReadSetting(const IntSettingKey& key)
{
    const AppSettings* settings = SettingsService::Get();
    return settings ? settings->ReadInt(key.path, key.defaultValue) : key.defaultValue;
}

void WriteSetting(const IntSettingKey& key, int value)
{
    if (AppSettings* settings = SettingsService::Get())
        settings->WriteInt(key.path, value);
}

std::wstring ReadTextSetting(const wchar_t* path, const wchar_t* defaultValue)
{
    const AppSettings* settings = SettingsService::Get();
    return settings ? settings->ReadText(path, defaultValue) : std::wstring(defaultValue);
}

void WriteTextSetting(const wchar_t* path, const std::wstring& value)
{
    if (AppSettings* settings = SettingsService::Get())
        settings->WriteText(path, value);
}

void WriteGraphFileLoadOptions(const GraphFileLoadOptions& options)
{
    if (AppSettings* settings = SettingsService::Get())
        settings->SetGraphFileLoadOptions(options);
}

void ResetSettingsToDefaults()
{
    if (AppSettings* settings = SettingsService::Get())
        settings->ResetToDefaults();
}

// Asking for 0 is always true, since no bit is wanted.
bool IsOptionSet(int option) { return (ReadSetting(setting::kOptions) & option) == option; }

SettingsSeparators ActiveSeparators()
{
    const AppSettings* settings = SettingsService::Get();
    return settings ? settings->GetSeparators() : SettingsSeparators();
}

GraphFileLoadOptions CurrentGraphFileLoadOptions()
{
    if (const AppSettings* settings = SettingsService::Get())
        return settings->GetGraphFileLoadOptions();
    // The separators come from a default SettingsSeparators; every other field keeps its member
    // default.
    GraphFileLoadOptions options;
    const SettingsSeparators separators;
    options.decimalSeparator = separators.decimalSeparator;
    options.listSeparator = separators.listSeparator;
    return options;
}

} // namespace rv

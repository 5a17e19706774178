#include "core/settings.h"

namespace rv {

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
    GraphFileLoadOptions options;
    const SettingsSeparators separators;
    options.decimalSeparator = separators.decimalSeparator;
    options.listSeparator = separators.listSeparator;
    return options;
}

} // namespace rv

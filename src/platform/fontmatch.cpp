#include "platform/fontmatch.h"

#include <wx/fontenum.h>

#include "platform/processsymbol.h"

namespace rv {
namespace {

// The fontconfig functions used, with their C signatures (pointers stand for the opaque types). The
// toolkit's text layout links fontconfig, so they are looked up in the process rather than linked
// a second time.
using PatternCreateFn = void* (*)();
using PatternAddStringFn = int (*)(void* pattern, const char* object, const unsigned char* value);
using ConfigSubstituteFn = int (*)(void* config, void* pattern, int kind);
using DefaultSubstituteFn = void (*)(void* pattern);
using FontMatchFn = void* (*)(void* config, void* pattern, int* result);
using PatternGetStringFn = int (*)(const void* pattern, const char* object, int n, unsigned char** value);
using PatternDestroyFn = void (*)(void* pattern);

constexpr int kMatchPattern = 0; // FcMatchPattern
constexpr int kResultMatch = 0; // FcResultMatch

} // namespace

wxString InstalledFontFamily(const wxString& family)
{
    if (family.empty() || wxFontEnumerator::IsValidFacename(family))
        return family;
    const auto create = ProcessSymbol<PatternCreateFn>("FcPatternCreate");
    const auto addString = ProcessSymbol<PatternAddStringFn>("FcPatternAddString");
    const auto configSubstitute = ProcessSymbol<ConfigSubstituteFn>("FcConfigSubstitute");
    const auto defaultSubstitute = ProcessSymbol<DefaultSubstituteFn>("FcDefaultSubstitute");
    const auto match = ProcessSymbol<FontMatchFn>("FcFontMatch");
    const auto getString = ProcessSymbol<PatternGetStringFn>("FcPatternGetString");
    const auto destroy = ProcessSymbol<PatternDestroyFn>("FcPatternDestroy");
    if (create == nullptr || addString == nullptr || configSubstitute == nullptr || defaultSubstitute == nullptr
        || match == nullptr || getString == nullptr || destroy == nullptr)
        return family;
    void* pattern = create();
    if (pattern == nullptr)
        return family;
    // The name goes in as a family value, not through the pattern syntax, where a '-' or ':' of a
    // family name would be read as a size or a property.
    const wxScopedCharBuffer name = family.utf8_str();
    wxString found = family;
    if (addString(pattern, "family", reinterpret_cast<const unsigned char*>(name.data())) != 0
        && configSubstitute(nullptr, pattern, kMatchPattern) != 0) {
        defaultSubstitute(pattern);
        int result = -1;
        if (void* matched = match(nullptr, pattern, &result)) {
            unsigned char* value = nullptr;
            if (getString(matched, "family", 0, &value) == kResultMatch && value != nullptr)
                found = wxString::FromUTF8(reinterpret_cast<const char*>(value));
            destroy(matched);
        }
    }
    destroy(pattern);
    return found;
}

} // namespace rv

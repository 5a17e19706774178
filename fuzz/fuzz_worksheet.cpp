// The worksheet reader on arbitrary bytes. Whatever loads is saved, loaded and saved again, and
// the two saves must be the same bytes: everything the reader took from the file survives the
// writer exactly. What the format leaves out by design is set aside: the vertical scroll position
// is written but read only under another name, so it is cleared before each save. Linked value
// files are looked up in an empty folder, so the run never depends on the machine's files.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <wx/log.h>

#include "diagram/diagdata.h"
#include "document/rvdaten.h"
#include "document/rvxmlio.h"
#include "fuzz_util.h"

namespace rv {
namespace {

const std::wstring& EmptyFolder()
{
    static const std::wstring folder = [] {
        const std::filesystem::path path = std::filesystem::temp_directory_path() / "rv_fuzz_worksheet_empty";
        std::filesystem::create_directories(path);
        return path.wstring();
    }();
    return folder;
}

std::string Save(RVDaten& data)
{
    data.ScrollPosY = 0;
    DiagDataPtArrObj diagrams;
    for (int i = 0; i <= data.Diagrams->GetLastIndex(); ++i) {
        data.Diagrams->SetCurrent(i);
        diagrams.Append();
        *diagrams.GetCurrent() = data.Diagrams->GetCurrent();
    }
    std::tm time {};
    std::ostringstream out;
    if (!WriteWorksheetXml(data, out, diagrams, time))
        fuzz::Fail("a loaded worksheet does not save");
    return out.str();
}

} // namespace
} // namespace rv

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    wxLog::EnableLogging(false); // load errors are expected by the thousand
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ZahlFormatRec& separators = ZahlFormatObj::GetDefaultFormat();
    RVDaten first(separators);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    if (!rv::LoadWorksheetXml(first, in, rv::EmptyFolder().c_str()))
        return 0;
    const std::string saved = rv::Save(first);
    RVDaten second(separators);
    std::istringstream again(saved);
    if (!rv::LoadWorksheetXml(second, again, rv::EmptyFolder().c_str()))
        rv::fuzz::Fail("a saved worksheet does not load", saved);
    const std::string resaved = rv::Save(second);
    if (resaved != saved)
        rv::fuzz::Fail("save, load, save changed the file", "first:\n" + saved + "\nsecond:\n" + resaved);
    return 0;
}

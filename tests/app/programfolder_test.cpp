// What the program finds beside itself in its build folder: the help book and the licence page
// where the program looks for them. A language folder ("de") switches the program into language
// mode, where both are looked for in "de" and "en" instead; such a folder must then hold them in
// both, or help and licence are lost for every user.
#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(ProgramFolder, TheHelpBookAndTheLicenceLieWhereTheProgramLooks)
{
    const std::filesystem::path folder = std::filesystem::path(RV_PROGRAM_PATH).parent_path();
    const bool languages = std::filesystem::is_directory(folder / "de");
    const std::vector<std::filesystem::path> places
        = languages ? std::vector<std::filesystem::path> { folder / "de", folder / "en" } : std::vector { folder };
    for (const std::filesystem::path& place : places) {
        for (const char* file : { "rv.hhp", "gpl.html" })
            EXPECT_TRUE(std::filesystem::is_regular_file(place / file)) << (place / file);
    }
}

} // namespace

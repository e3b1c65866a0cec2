/*
 * Follows settings from a registry to its XML file and back, with the stress on what happens to
 * the user's file when something goes wrong. A registry loads its file when constructed and writes
 * it on save, so most tests save with one registry and compare the map of a second one made on the
 * same path. Counting the entries of the temporary folder shows whether a save or a load left
 * extra files behind.
 */
#include "tools/property_file.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "tools/property_registry.h"
#include "xml_tools/temp_folder.h"

namespace qz::tools {
namespace {

using qz::testing::TempFolder;

class PropertyFileTest : public ::testing::Test {
protected:
    // Declared before the two paths: members are initialised in this order, and both ask the
    // folder for their value.
    TempFolder folder;
    const std::wstring fileName = TempFolder::wide(folder.file("properties.xml"));
    const std::filesystem::path file = folder.file("properties.xml");

    // Counts the direct entries only; a subfolder or a link counts as one.
    std::size_t filesInFolder() const {
        return static_cast<std::size_t>(std::distance(
            std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()));
    }
};

TEST_F(PropertyFileTest, SavedSettingsReadBack) {
    PropertyRegistry registry(fileName);
    registry.section = L"AlgorithmOptions";
    EXPECT_TRUE(registry.properties().empty());
    EXPECT_EQ(registry.getInt(L"power", 3), 3);
    registry.setInt(L"power", 5);
    // The registry stores text with seven significant digits, hence 0.1234568 after reloading. The
    // maps compare equal all the same, as both hold the stored text.
    registry.setDouble(L"patternCost", 0.123456789);
    registry.setBool(L"fastAlgorithm", true);
    registry.section = L"Тексты";
    // Quotes, markup characters, CR LF, a tab and trailing spaces all have to survive. XML readers
    // turn a bare CR LF into LF, so the map comparison below would notice an unescaped one.
    registry.setString(L"строка", L"\"кавычки\" & <теги>\r\n\tTAB  ");
    registry.valueAt(L"Other/empty");
    registry.save();
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(filesInFolder(), 1u);  // no temporary file left behind
    EXPECT_NE(TempFolder::read(file).find("<second/>"), std::string::npos);

    PropertyRegistry reloaded(fileName);
    EXPECT_EQ(reloaded.properties(), registry.properties());
    reloaded.section = L"AlgorithmOptions";
    EXPECT_EQ(reloaded.getInt(L"power", 3), 5);
    EXPECT_EQ(reloaded.getDouble(L"patternCost", 0), 0.1234568);
    EXPECT_TRUE(reloaded.getBool(L"fastAlgorithm", false));
    reloaded.section = L"Other";
    EXPECT_EQ(reloaded.getString(L"empty", L"default"), L"");

    // Loading again keeps the values in memory.
    reloaded.section = L"AlgorithmOptions";
    // The file still holds 5, so a load that overwrote the value in memory would give 5 here.
    reloaded.setInt(L"power", 9);
    reloaded.load();
    EXPECT_EQ(reloaded.getInt(L"power", 3), 9);
}

// A file that does not read keeps what was read before the fault, and is
// set aside so that the next save does not overwrite the user's settings.
TEST_F(PropertyFileTest, AFileThatDoesNotReadIsSetAsideAndSurvivesTheNextSave) {
    const std::string entryX = "<element><first>A/x</first><second>1</second></element>";
    struct Case {
        const char* name;
        std::string text;
        PropertyMap kept;
    };
    // An entry without its value is still well-formed XML: reading stops there, keeping A/x but
    // not A/z behind the fault. Text that is not well-formed gives nothing, even though A/x stands
    // complete before the fault.
    const Case cases[] = {
        {"entry without its value",
         "<Serialized><NamedValues><properties>" + entryX +
             "<element><first>A/y</first></element>"
             "<element><first>A/z</first><second>3</second></element>"
             "</properties></NamedValues></Serialized>",
         {{L"A/x", L"1"}}},
        {"stray ampersand",
         "<Serialized><NamedValues><properties>" + entryX +
             "<element><first>A&B</first><second>2</second></element></properties></NamedValues></Serialized>",
         {}},
        {"truncated", "<Serialized><NamedValues><properties>" + entryX, {}},
        {"empty file", "", {}},
        {"no named value", "<Serialized/>", {}},
    };
    const auto aside = folder.file("properties.xml.bad");
    TempFolder::write(aside, "an older bad file");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder::write(file, c.text);
        // The constructor does the loading, so the faulty file has already been moved aside when
        // the checks begin.
        PropertyRegistry registry(fileName);
        EXPECT_EQ(registry.properties(), c.kept);
        EXPECT_NE(registry.loadWarning().find(L"properties.xml.bad"), std::wstring::npos);
        ASSERT_TRUE(std::filesystem::exists(aside));
        EXPECT_EQ(TempFolder::read(aside), c.text);  // the older one replaced
        EXPECT_FALSE(std::filesystem::exists(file));

        registry.setString(L"new", L"value");
        registry.save();
        EXPECT_EQ(TempFolder::read(aside), c.text);
        PropertyRegistry reloaded(fileName);
        EXPECT_TRUE(reloaded.loadWarning().empty());
        EXPECT_EQ(reloaded.properties(), registry.properties());
        // The newly saved file and the one set aside.
        EXPECT_EQ(filesInFolder(), 2u);
    }
    // A first start (no file) is no fault: nothing is set aside or reported.
    std::filesystem::remove(file);
    std::filesystem::remove(aside);
    PropertyRegistry fresh(fileName);
    EXPECT_TRUE(fresh.loadWarning().empty());
    fresh.logLoadWarning();
    EXPECT_EQ(filesInFolder(), 0u);
}

// Settings kept elsewhere through a symbolic link are saved there: the link
// stays a link, also when its target does not exist yet.
TEST_F(PropertyFileTest, SavingThroughALinkWritesItsTarget) {
    std::filesystem::create_directory(folder.file("real"));
    const auto target = folder.file("real/settings.xml");
    for (const bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists ? "existing target" : "dangling link");
        // Removing a link takes away the link, not its target, so the target needs a call of its
        // own.
        std::filesystem::remove(file);
        std::filesystem::remove(target);
        // A relative target counts from the folder of the link, not from the working folder; a
        // save has to resolve it the same way.
        std::filesystem::create_symlink("real/settings.xml", file);
        if (targetExists) {
            PropertyRegistry first(TempFolder::wide(target));
            first.setString(L"old", L"1");
            first.save();
        }
        PropertyRegistry registry(fileName);
        EXPECT_TRUE(registry.loadWarning().empty());
        EXPECT_EQ(registry.properties().size(), targetExists ? 1u : 0u);
        registry.setString(L"new", L"2");
        registry.save();
        EXPECT_TRUE(std::filesystem::is_symlink(file));
        EXPECT_EQ(PropertyRegistry(TempFolder::wide(target)).properties(), registry.properties());
        EXPECT_EQ(filesInFolder(), 2u);  // the link and the folder, no temporary file
    }
}

// A write that fails half-way (here: the file size limit, as a full disk
// would) leaves the old settings file as it was.
TEST_F(PropertyFileTest, AFailedSaveLeavesTheOldFile) {
    PropertyRegistry registry(fileName);
    registry.setString(L"small", L"1");
    registry.save();
    ::chmod(file.c_str(), 0640);
    const std::string old = TempFolder::read(file);

    // Far more than the 4096 bytes allowed below, so the write is cut off part of the way.
    registry.setString(L"large", std::wstring(100000, L'x'));
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    // The signal's default action would kill the test process; once it is ignored, the write
    // returns an error instead.
    const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    // Only the soft limit is lowered, so an ordinary user can raise it again afterwards.
    limited.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    // Not an ASSERT, which would return with the limit and the signal handler still changed for
    // the rest of the process.
    EXPECT_THROW(registry.save(), std::runtime_error);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    ::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(TempFolder::read(file), old);
    EXPECT_EQ(filesInFolder(), 1u);

    registry.save();  // and the next save replaces it, keeping its permissions
    EXPECT_EQ(PropertyRegistry(fileName).properties(), registry.properties());
    struct stat status {};
    ::stat(file.c_str(), &status);
    // The mask drops the file type bits. A newly created file would take its permissions from the
    // umask, so 0640 has to be carried over from the old file.
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST_F(PropertyFileTest, AFileThatCannotBeWrittenIsAnError) {
    PropertyMap properties = {{L"a", L"b"}};
    EXPECT_THROW(writePropertyFile(TempFolder::wide(folder.file("missing/properties.xml")), properties),
                 std::runtime_error);
    PropertyMap read;
    // At this level a missing file is an error; it is the registry that treats it as a first
    // start.
    EXPECT_ANY_THROW(readPropertyFile(TempFolder::wide(folder.file("missing.xml")), read));
}

}  // namespace
}  // namespace qz::tools

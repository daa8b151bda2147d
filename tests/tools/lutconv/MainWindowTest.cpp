/*
 * Drives the converter's window as a user would and checks its widgets, its messages and the files
 * it leaves. WindowFixture replaces the message box with a callback that records the text, so no
 * dialog blocks the run. Its convert() fills the source list, destination and version before it
 * presses the button; a test then compares the recorded boxes, in order, with the ones it expects.
 * All fixtures share one application object.
 */
#include "tools/lutconv/MainWindow.h"

#include "tests/tools/lutconv/LutTestSupport.h"
#include "tools/lutconv/format/EkLutFile.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// One application object for the process, on the offscreen platform.
QApplication& application()
{
    // QApplication keeps references to argc and argv, so both must live as long as it does, which
    // locals of this function would not.
    static int argc = 1;
    static char name[] = "test_ek_lutconv";
    static char* argv[] = {name, nullptr};
    // Built on the first call and not deleted, so it is still there for windows of later tests.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A window whose message boxes are answered by the test, which keeps them.
struct WindowFixture {
    WindowFixture()
    {
        // The callback holds this, so a fixture must stay where it was built: a copy's window
        // would still write to the first one's boxes.
        window.setMessageBox(
            [this](QMessageBox::Icon icon, const QString& title, const QString& text) {
                // Any icon other than Information is recorded as a warning.
                const char* kind = icon == QMessageBox::Information ? "information" : "warning";
                boxes.push_back(std::string(kind) + " " + title.toStdString() + ": " +
                                text.toStdString());
            });
    }
    template <typename T>
    T* child(const char* name)
    {
        // Widgets are found by object name, so renaming one in the window fails here and the
        // message gives the name.
        T* widget = window.findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void convert(const std::vector<std::string>& sources, const std::string& destination,
                 const char* version = "1")
    {
        auto* files = child<QComboBox>("comboBox_lut_files");
        files->clear();
        for (const std::string& source : sources)
            files->addItem(EkQs(source));
        child<QLabel>("label_des_dir")->setText(EkQs(destination));
        // In a combo box that is not editable, a text without a matching item leaves the selection
        // as it was, so version has to be one of the listed numbers.
        child<QComboBox>("comboBox_version")->setCurrentText(version);
        // The click is handled before click() returns, so boxes and output files can be checked
        // right after convert().
        child<QPushButton>("button_convert")->click();
    }

    // Members are built in the order they are declared, and Qt needs the application object before
    // the first widget, so app has to stay above window.
    QApplication& app = application();
    MainWindow window;
    std::vector<std::string> boxes;
};

} // namespace

// Fixes the starting state: the version list runs from 1 to 10 with 1 selected, and no destination
// is set.
TEST(MainWindow, WidgetTree)
{
    WindowFixture fixture;
    EXPECT_EQ(fixture.window.windowTitle(), "MainWindow");
    EXPECT_EQ(fixture.window.size(), QSize(616, 154));
    EXPECT_EQ(fixture.child<QLabel>("label_version")->text(), "Lut file version:");
    EXPECT_EQ(fixture.child<QPushButton>("button_select")->text(), "Select a lut file directory");
    EXPECT_EQ(fixture.child<QPushButton>("button_des")->text(), "Select a destination directory");
    EXPECT_EQ(fixture.child<QPushButton>("button_convert")->text(), "convert");
    EXPECT_EQ(fixture.child<QLabel>("label_des_dir")->text(), "");
    auto* versions = fixture.child<QComboBox>("comboBox_version");
    ASSERT_EQ(versions->count(), 10);
    EXPECT_EQ(versions->itemText(0), "1");
    EXPECT_EQ(versions->itemText(9), "10");
    EXPECT_EQ(versions->currentText(), "1");
}

// A batch: each file that fails gives its error box and the batch goes on;
// "Finish" comes last; outputs are named after the source up to its last dot
// and carry the chosen version.
TEST(MainWindow, ConvertsABatchAndReportsEachFailure)
{
    const std::string work = EkFreshTestFolder();
    const std::string out = work + "/out";
    std::filesystem::create_directories(out);
    EkRunTool("ociobakelut --slope 1.1 0.9 1 --format iridas_cube --cubesize 17 '" + work +
              "/film.look.cube'");
    EkRunTool("ociobakelut --slope 1.1 0.9 1 --format flame '" + work + "/grade.3dl'");
    EkWriteFile(work + "/curve.cube", "LUT_1D_SIZE 4\n0 0 0\n1 1 1\n");
    EkWriteFile(work + "/notes.txt", "LUT_3D_SIZE 2\n");
    EkWriteFile(work + "/.cube", "LUT_3D_SIZE 2\n");
    // Of these seven, two convert and three fail with a box. The bare ".cube" and the empty entry
    // are passed over with neither box nor output.
    const std::vector<std::string> sources = {
        work + "/film.look.cube", work + "/curve.cube",  work + "/notes.txt",
        work + "/.cube",          work + "/absent.cube", "",
        work + "/grade.3dl",
    };

    WindowFixture fixture;
    fixture.convert(sources, out, "10");
    const std::vector<std::string> expected = {
        "warning Error: failed to convert file \"" + work + "/curve.cube\"!",
        "warning Error: failed to convert file \"" + work + "/notes.txt\"!",
        "warning Error: failed to convert file \"" + work + "/absent.cube\"!",
        "information Finish: Convert completed!",
    };
    // Comparing whole vectors fixes the number and order of the boxes as well as their text.
    EXPECT_EQ(fixture.boxes, expected);

    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(out))
        written.push_back(entry.path().filename().string());
    // A directory iterator gives entries in no set order, so the names are sorted before
    // comparing. The exact list also shows that failed sources leave no file behind.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"film.look.xslut", "grade.xslut"}));
    const std::string header = EkReadFile(out + "/film.look.xslut").substr(0, 16);
    EXPECT_EQ(header.substr(0, 8), ".XS-LUT ");
    // Version and level count are little-endian 32-bit fields at bytes 8 and 12; both values are
    // below 128, so the lowest byte is enough.
    EXPECT_EQ(header[8], 10);
    EXPECT_EQ(header[12], 17);
    // The engine skips any version but 1.
    SEkLutFileData lut;
    EXPECT_FALSE(EkLoadLutFile(EkStr(out + "/film.look.xslut"), &lut));
}

// Without a destination nothing is converted and "Finish" does not appear; with an empty list or a
// failed output it still does.
TEST(MainWindow, MessagesWithoutDestinationOrSources)
{
    const std::string work = EkFreshTestFolder();
    // One entry of eight is enough for a .cube to be read, so a failure below comes from the
    // destination and not from this file.
    EkWriteFile(work + "/a.cube", "LUT_3D_SIZE 2\n0 0 0\n");
    struct Case {
        const char* name;
        std::vector<std::string> sources;
        std::string destination;
        std::vector<std::string> boxes;
    } cases[] = {
        {"no destination",
         {work + "/a.cube"},
         "",
         {"warning Warning: Please select a destination directory first!"}},
        {"no sources", {}, work, {"information Finish: Convert completed!"}},
        {"uncreatable output",
         {work + "/a.cube"},
         work + "/absent",
         {"warning Error: failed to convert file \"" + work + "/a.cube\"!",
          "information Finish: Convert completed!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowFixture fixture;
        fixture.convert(c.sources, c.destination);
        EXPECT_EQ(fixture.boxes, c.boxes);
    }
    // An empty destination must not fall back to the folder of the source.
    EXPECT_FALSE(std::filesystem::exists(work + "/a.xslut"));
}

/*
 * Checks the steps that prepare the editor's process: loading a translation, applying the style
 * sheet and palette, substituting the interface font, capping malloc's arenas and making the
 * record folder. Most cases share one application object, so those that change its style sheet or
 * palette save the old value first and put it back at the end. Files come from fresh folders, with
 * translations compiled by the real lrelease tool. The arena check runs in a child process, whose
 * exit status the parent case reads.
 */
#include "app/shell/KSStartUp.h"
#include "tests/app/shell/KSShellTestSupport.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkEventLoopWait.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QToolTip>
#include <QTranslator>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A translation whose one message says which file it came from.
void writeTranslation(const std::string& folder, const QString& baseName)
{
    // The base name becomes the translated text of "Start", so a test can tell from one translated
    // word which file was loaded.
    const QString source = QString::fromStdString(folder) + "/" + baseName + ".ts";
    QFile ts(source);
    ASSERT_TRUE(ts.open(QIODevice::WriteOnly));
    ts.write(QString("<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE TS><TS version=\"2.1\">"
                     "<context><name>T</name><message><source>Start</source>"
                     "<translation>%1</translation></message></context></TS>")
                 .arg(baseName)
                 .toUtf8());
    ts.close();
    // Starts as a failure, so a command that never reports a status isn't taken for a success.
    int status = -1;
    EkReadCommandOutput(std::string(EkBuildPath("KS_LRELEASE")) + " -silent '" +
                            source.toStdString() + "' -qm '" + folder + "/" +
                            baseName.toStdString() + ".qm'",
                        &status);
    ASSERT_EQ(status, 0);
}

// The contrast of the brightest pixel against the most common one, taken
// for the ground, as the web's accessibility guidelines reckon it (4.5 is
// their least for text).
double textContrast(const QImage& image)
{
    // Relative luminance: each channel is turned from its sRGB value into linear light, then
    // weighted by how bright the eye finds it. The weights add up to 1, so black gives 0 and white
    // gives 1.
    const auto luminance = [](QRgb pixel) {
        const auto linear = [](int channel) {
            const double c = channel / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(qRed(pixel)) + 0.7152 * linear(qGreen(pixel)) +
               0.0722 * linear(qBlue(pixel));
    };
    QMap<QRgb, int> counts;
    double brightest = 0.0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is forced to opaque so that pixels of the same colour are counted together.
            // The image needs at least one pixel, or there is no most common colour to find.
            const QRgb pixel = image.pixel(x, y) | 0xFF000000u;
            ++counts[pixel];
            brightest = std::max(brightest, luminance(pixel));
        }
    const QRgb ground =
        std::max_element(counts.constKeyValueBegin(), counts.constKeyValueEnd(),
                         [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    // White on black gives (1 + 0.05) / (0 + 0.05) = 21, the highest possible; a picture of one
    // flat colour gives 1. Dark text on a light ground also stays near 1, because the ground is
    // then the brightest part.
    return (brightest + 0.05) / (luminance(ground) + 0.05);
}

} // namespace

TEST(KSStartUp, TranslationLookupShortensTheLocaleNameAtEachUnderscore)
{
    KSShellApplication();
    // With both files present the full name wins; with only "Kestrel_zh" the lookup for "zh_CN"
    // falls back to it. A file for another language must not be picked up.
    const struct {
        QStringList present;
        const char* expected; // null: nothing loads
    } cases[] = {
        {{"Kestrel_zh_CN", "Kestrel_zh"}, "Kestrel_zh_CN"},
        {{"Kestrel_zh"}, "Kestrel_zh"},
        {{"Kestrel_fr"}, nullptr},
        {{}, nullptr},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.present.join(",").toStdString());
        // A new folder for each case keeps the files of the case before from being found.
        const std::string folder = EkFreshTestFolder();
        for (const QString& name : testCase.present)
            writeTranslation(folder, name);
        QTranslator translator;
        const bool loaded = KSLoadTranslation(translator, QString::fromStdString(folder), "zh_CN");
        EXPECT_EQ(loaded, testCase.expected != nullptr);
        if (testCase.expected) {
            EXPECT_EQ(translator.translate("T", "Start"), testCase.expected);
        }
    }
}

TEST(KSStartUp, TheEditorsChineseTranslationIsBuiltBesideTheBinary)
{
    KSShellApplication();
    QTranslator translator;
    const QString folder =
        QFileInfo(EkBuildPath("KS_EDITOR_BINARY")).absolutePath() + "/translation";
    ASSERT_TRUE(KSLoadTranslation(translator, folder, "zh_CN"));
    EXPECT_EQ(translator.translate("CKSMainEditWindow", "Undo"), QString::fromUtf8("撤销"));
}

TEST(KSStartUp, StyleSheetAppliesUpToTheFirstZeroByteAndAMissingOneKeepsTheDefault)
{
    CKSGlobalApp* app = KSShellApplication();
    const QString previous = app->styleSheet();
    const std::string folder = EkFreshTestFolder();
    const QString path = QString::fromStdString(folder) + "/main.qss";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The explicit length carries the bytes beyond the zero into the file; without it the array
    // would end there. The 27 characters before the zero are what must be applied.
    file.write(QByteArray("QWidget { color: #123456; }\0QWidget { color: red; }", 50));
    file.close();

    ASSERT_TRUE(KSApplyStyleSheet(*app, path));
    EXPECT_EQ(app->styleSheet(), "QWidget { color: #123456; }");
    EXPECT_FALSE(KSApplyStyleSheet(*app, path + ".missing"));
    EXPECT_EQ(app->styleSheet(), "QWidget { color: #123456; }");
    // The application object outlives this test, so the earlier sheet goes back for the tests that
    // follow.
    app->setStyleSheet(previous);
}

TEST(KSStartUp, TheToolkitsOwnWidgetsShowTheirTextLightOnDark)
{
    // The style sheet makes every text light; without the palette a plain
    // field, the file dialog's list and a tooltip keep light grounds under
    // that text.
    CKSGlobalApp* app = KSShellApplication();
    const QPalette previousPalette = QApplication::palette();
    const QString previousSheet = app->styleSheet();
    KSApplyInterfacePalette(*app);
    ASSERT_TRUE(KSApplyStyleSheet(*app, ":/res/main.qss"));
    const std::string folder = EkFreshTestFolder();
    // An empty file is enough: it gives the dialog's list one row, whose name mixes accented and
    // CJK letters.
    QFile(QString::fromStdString(folder + "/Café 東京.mp4")).open(QIODevice::WriteOnly);

    QLineEdit field("Résumé 東京");
    field.resize(200, 28);
    QFileDialog dialog(nullptr, "Select file", QString::fromStdString(folder));
    // A native dialog would have no Qt list view inside it to find and grab.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::List);
    dialog.resize(600, 400);
    dialog.show();
    QAbstractItemView* list = nullptr;
    // The list lays its rows out on a timer after they arrive: it is looked
    // at once the first one has a place.
    ASSERT_TRUE(EkProcessEventsUntil(
        [&] {
            // Rows are counted under the view's root index, the folder on show, and not under the
            // model's top. A row counts as placed once its visual rectangle isn't empty.
            for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>("listView"))
                if (view->model() && view->model()->rowCount(view->rootIndex()) > 0 &&
                    !view->visualRect(view->model()->index(0, 0, view->rootIndex())).isEmpty())
                    list = view;
            return list != nullptr;
        },
        10000));
    QToolTip::showText(QPoint(100, 100), "Café 東京.mp4");
    QWidget* tip = nullptr;
    // Qt shows a tooltip in a top-level widget of a private class, so it can be found only by its
    // class name.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible())
            tip = widget;
    ASSERT_NE(tip, nullptr);

    // Each picture is taken through a function, so the grab happens in the loop below. grab()
    // renders a widget even if it was never shown, as with the line edit.
    const struct {
        const char* name;
        std::function<QImage()> look;
    } cases[] = {
        {"line edit", [&] { return field.grab().toImage(); }},
        {"file dialog's list", [&] { return list->viewport()->grab().toImage(); }},
        {"tooltip", [&] { return tip->grab().toImage(); }},
    };
    for (const auto& c : cases)
        EXPECT_GE(textContrast(c.look()), 4.5) << c.name;

    QToolTip::hideText();
    app->setStyleSheet(previousSheet);
    QApplication::setPalette(previousPalette);
}

TEST(KSStartUp, TheInterfaceFontResolvesToAnInstalledCjkFont)
{
    KSShellApplication();
    EXPECT_EQ(KSSubstituteInterfaceFont(), "WenQuanYi Micro Hei");
    QFont font;
    // The font asks for the interface family by name, while QFontInfo tells which installed font
    // was really matched.
    font.setFamily(kKSInterfaceFontFamily);
    EXPECT_EQ(QFontInfo(font).family(), "WenQuanYi Micro Hei");
    EXPECT_EQ(KSSubstituteInterfaceFont(), "WenQuanYi Micro Hei") << "substituted once";
}

// The arenas malloc has made so far, as its own report lists them.
int mallocArenaCount()
{
    char* report = nullptr;
    size_t size = 0;
    // The stream allocates the report itself; pointer and size are valid once it is closed, and
    // the caller must free the buffer.
    FILE* stream = open_memstream(&report, &size);
    malloc_info(0, stream);
    fclose(stream);
    int count = 0;
    // The step of one character moves past the match just found; without it strstr would return
    // the same place forever.
    for (const char* at = report; (at = strstr(at, "<heap nr=")); ++at)
        ++count;
    free(report);
    return count;
}

// The child: the cap set first, as main does, then more threads allocating
// at once than there are processors. Its exit status is its verdict.
TEST(KSStartUpArenasChild, AllocatesOnManyThreads)
{
    // In an ordinary run of all tests this case is skipped, since it ends the whole process.
    if (!std::getenv("KS_ARENAS_CHILD"))
        GTEST_SKIP() << "run by KSStartUp.ThreadsAllocatingAtOnceShareAtMostOneArenaPerProcessor";
    KSLimitMallocArenas();
    // hardware_concurrency may return 0 when the number is unknown, so at least one processor is
    // assumed.
    const int processors = int(std::max(1u, std::thread::hardware_concurrency()));
    // Fewer than glibc's own limit of eight per processor: unlimited, each
    // would get an arena of its own.
    const int threads = 2 * processors + 2;
    // Sized in full beforehand: each thread keeps a reference to its own slot, which a growing
    // vector would invalidate.
    std::vector<void*> blocks(threads);
    std::mutex mutex;
    std::condition_variable allAllocated;
    int allocated = 0;
    std::vector<std::thread> workers;
    for (void*& block : blocks)
        workers.emplace_back([&] {
            block = malloc(4096);
            // The allocation comes before the lock, so the threads can really meet in malloc. Each
            // then waits until all have allocated, because the arena of a finished thread can be
            // reused and would hide how many are needed at once.
            std::unique_lock<std::mutex> lock(mutex);
            ++allocated;
            allAllocated.notify_all();
            allAllocated.wait(lock, [&] { return allocated == threads; });
        });
    for (std::thread& worker : workers)
        worker.join();
    for (void* block : blocks)
        free(block);
    const int arenas = mallocArenaCount();
    std::fprintf(stderr, "%d arenas for %d processors\n", arenas, processors);
    // With 4 processors, 10 threads run and up to 4 arenas pass. _exit leaves at once, so the test
    // framework can't replace this status with its own.
    _exit(arenas <= processors ? 0 : 1);
}

// In a process of its own, as in the editor: glibc fixes its limit once it
// has made a ninth arena, which the cases before this one may have done.
TEST(KSStartUp, ThreadsAllocatingAtOnceShareAtMostOneArenaPerProcessor)
{
    const int status =
        EkRunChildCase("KSStartUpArenasChild.AllocatesOnManyThreads", {{"KS_ARENAS_CHILD", "1"}});
    // A child killed by a signal has no exit status, so a normal end is checked before the status
    // is read.
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(KSStartUp, RecordFolderIsCreatedUnderTheApplicationData)
{
    KSShellApplication();
    const std::string home = EkFreshTestFolder();
    // On Linux Qt takes the application data location from this variable, which keeps the record
    // folder inside the test's own folder. As that folder is fresh, the directory can exist only
    // if the call made it.
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    QDir().mkpath(QString::fromStdString(home + "/data"));
    const QString folder = RecordFileDir();
    EXPECT_TRUE(folder.endsWith("/RecordFile"));
    EXPECT_TRUE(folder.startsWith(QString::fromStdString(home)));
    EXPECT_TRUE(QDir(folder).exists());
}

TEST(KSStartUp, ConstantTables)
{
    // The keys have gaps: there are 16 entries, yet key 17 is present and key 5 is not. Code that
    // walks the patterns can't count from 0 to the size.
    EXPECT_EQ(KSPackageFilePatterns().size(), 16);
    EXPECT_EQ(KSPackageFilePatterns().value(0), "*.videofx");
    EXPECT_EQ(KSPackageFilePatterns().value(17), "animatedstickerinanimation");
    EXPECT_FALSE(KSPackageFilePatterns().contains(5));
    EXPECT_EQ(KSVideoFileExtensions().join(","), "mp4,mov,avi,m4v,mkv,mpg,f4v,flv,rmvb");
    EXPECT_EQ(KSAnimatedImageExtensions(), QStringList{"webp"});
}
